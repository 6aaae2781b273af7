/*
 * Pins down the byte format and the lookup rules of PropertyBag. Values go in through
 * WriteProperty, come out as bytes through Contents, and are read by a second bag through
 * setContents, so both directions are checked against each other and against fixed bytes.
 * Malformed input cannot be produced by the class itself, so small helpers assemble headers and
 * entries by hand, with whatever type bytes, counts and lengths a case needs. Two further helpers
 * build and walk chains of nested bags to test the depth limit. The tests share no state; each
 * builds its own bags.
 */
#include "core/project/propertybag.h"

#include <QTest>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, Clang through __has_feature. The inner #if
// is separate because a compiler without __has_feature could not parse its use in the same
// condition.
#define KESTRUNE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRUNE_ASAN 1
#endif
#endif

// Lets PropertyValue be a column type for addColumn and QFETCH. It specializes a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(PropertyValue)

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// A bag header: magic, encoding version 1, the entry count.
QByteArray header(quint32 count)
{
    QByteArray b("KBAG\x01", 5);
    // The count is written with its lowest byte first: header(3) ends in 03 00 00 00 and is 9
    // bytes long in total.
    b.append(char(count & 0xFF)).append(char((count >> 8) & 0xFF));
    b.append(char((count >> 16) & 0xFF)).append(char((count >> 24) & 0xFF));
    return b;
}

// One encoded entry with a raw type byte and raw value bytes.
QByteArray entry(const QByteArray &key, quint8 type, const QByteArray &value)
{
    // Nothing is checked here, so a test can pass an unknown type or a value that is too short.
    // The key length takes two bytes, lowest first: key "a" with type 3 and value 01 becomes 01 00
    // 61 03 01.
    QByteArray b;
    b.append(char(key.size() & 0xFF)).append(char(key.size() >> 8));
    b.append(key).append(char(type)).append(value);
    return b;
}

// Gives a bare length field, lowest byte first, which lets a test claim a length that has nothing
// to do with the bytes that follow.
QByteArray u32(quint32 v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// The truthful counterpart to a bare u32: the length matches the bytes, so a refusal must come
// from the content.
QByteArray lengthPrefixed(const QByteArray &bytes)
{
    return u32(quint32(bytes.size())) + bytes;
}

// A chain of bags, each holding the next under "Inner"; the innermost holds
// "Leaf" = 1. The outermost is level 1.
QByteArray nestedChain(int levels)
{
    PropertyBag inner;
    inner.WriteProperty("Leaf", 1);
    QByteArray bytes = inner.Contents();
    // Builds from the inside out, since a parent stores the finished bytes of its child. For three
    // levels the leaf bag is level 3 and the loop wraps it twice; for one level the loop does not
    // run.
    for (int level = levels - 1; level >= 1; --level) {
        PropertyBag bag;
        bag.WriteProperty("Inner", bytes);
        bytes = bag.Contents();
    }
    return bytes;
}

// Walks a chain from its outermost bag down; returns the depth reached or
// -1 with the reason when a level is refused.
int walkChain(const QByteArray &bytes, QString *reason)
{
    PropertyBag bag;
    // The outermost bag is read with setContents and counts as depth 1; the ones below come from
    // ReadBag, which fills in the reason when it refuses.
    if (!bag.setContents(bytes, reason))
        return -1;
    while (bag.contains("Inner")) {
        PropertyBag next;
        if (!bag.ReadBag("Inner", &next, reason))
            return -1;
        // The copy must carry the depth along, because both the next ReadBag and the returned
        // value depend on it.
        bag = next;
    }
    // Finding the leaf value shows that the walk arrived at the real end of the chain. Without it
    // the result is -1 and no reason is set here.
    return bag.ReadProperty("Leaf").toInt() == 1 ? bag.depth() : -1;
}

} // namespace

class TestPropertyBag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsValueAndType_data();
    void roundTripKeepsValueAndType();
    void encodingOfASmallBag();
    void defaultSuppressesTheWrite_data();
    void defaultSuppressesTheWrite();
    void missingKeyGivesTheDefault();
    void rewriteKeepsPositionAndOrder();
    void sameWritesGiveSameBytes();
    void namesInEveryStringForm();
    void manyKeysAreFoundInAnyOrder_data();
    void manyKeysAreFoundInAnyOrder();
    void malformedBytesAreRefused_data();
    void malformedBytesAreRefused();
    void everyTruncationIsRefused();
    void forgedLengthsAllocateNothing();
    void readBagFailures_data();
    void readBagFailures();
    void nestingIsCappedAtMaxDepth();
    void nestedBagIsIndependentOfItsParent();
    void unpairedSurrogateIsStoredAsReplacement();
    void keysKeepEveryCharacter();
};

void TestPropertyBag::roundTripKeepsValueAndType_data()
{
    // clang-format off
    QTest::addColumn<PropertyValue>("value");
    // An empty string is a value with a type of its own and must not come back as none. The same
    // goes for the empty byte array further down.
    QTest::newRow("empty string")   << PropertyValue(QString());
    QTest::newRow("ascii string")   << PropertyValue(QStringLiteral("gcc -c ${FILE1}"));
    QTest::newRow("non-ascii")      << PropertyValue(QStringLiteral("Grüße µ € 日本 😀"));
    // QStringLiteral takes its length from the array, so the text keeps three characters including
    // the NUL. Code that stops at a NUL would return just "a".
    QTest::newRow("nul inside")     << PropertyValue(QString(QStringLiteral("a\0b")));
    QTest::newRow("zero")           << PropertyValue(qint32(0));
    QTest::newRow("minus one")      << PropertyValue(qint32(-1));
    QTest::newRow("int min")        << PropertyValue(std::numeric_limits<qint32>::min());
    QTest::newRow("int max")        << PropertyValue(std::numeric_limits<qint32>::max());
    QTest::newRow("true")           << PropertyValue(true);
    QTest::newRow("false")          << PropertyValue(false);
    QTest::newRow("empty bytes")    << PropertyValue(QByteArray());
    // The length is given because the first byte is zero. The data also contains the bag's own
    // magic letters, which must have no meaning inside a value.
    QTest::newRow("binary bytes")   << PropertyValue(QByteArray("\x00\xff\x80KBAG", 7));
    // A UTF-8 decoder that treats a leading U+FEFF as a byte order mark drops it. The three rows
    // cover the mark before text, alone, and doubled with another at the end.
    QTest::newRow("leading U+FEFF") << PropertyValue(QStringLiteral("\uFEFFgcc"));
    QTest::newRow("U+FEFF alone")   << PropertyValue(QStringLiteral("\uFEFF"));
    QTest::newRow("two U+FEFF")     << PropertyValue(QStringLiteral("\uFEFF\uFEFFx\uFEFF"));
    // clang-format on
}

void TestPropertyBag::roundTripKeepsValueAndType()
{
    QFETCH(PropertyValue, value);
    PropertyBag bag;
    // Neighbours on both sides reveal a value whose length is written or read wrongly, because the
    // entry after it would then be misread.
    bag.WriteProperty("before", 7);
    bag.WriteProperty("key", value);
    bag.WriteProperty("after", QStringLiteral("x"));
    PropertyBag back;
    QString error;
    QVERIFY2(back.setContents(bag.Contents(), &error), qPrintable(error));
    const PropertyValue read = back.ReadProperty("key");
    // The type is compared on its own so that a mix-up such as 0 and false gives a clear message.
    QCOMPARE(read.type(), value.type());
    QVERIFY(read == value);
    QCOMPARE(back.ReadProperty("before").toInt(), 7);
    QCOMPARE(back.ReadProperty("after").toString(), QStringLiteral("x"));
    // Encoding what was read must give the same bytes again, so reading loses nothing and keeps
    // the order.
    QCOMPARE(back.Contents(), bag.Contents());
}

void TestPropertyBag::encodingOfASmallBag()
{
    // The layout documented in docs/project-file-format.md, byte for byte.
    PropertyBag bag;
    // One entry for each value type. The integer -2 becomes fe ff ff ff in two's complement,
    // lowest byte first; "é" is the two UTF-8 bytes c3 a9 after a length of 2; the Boolean is a
    // single byte without a length; the byte array has a length like the string.
    bag.WriteProperty("n", -2);
    bag.WriteProperty("s", QStringLiteral("é"));
    bag.WriteProperty("b", false);
    bag.WriteProperty("a", QByteArray("\x01\x02", 2));
    // clang-format off
    const QByteArray expected = hex("4b42414701" "04000000"
                                    "0100" "6e" "02" "feffffff"
                                    "0100" "73" "01" "02000000" "c3a9"
                                    "0100" "62" "03" "00"
                                    "0100" "61" "04" "02000000" "0102");
    // clang-format on
    QCOMPARE(bag.Contents().toHex(), expected.toHex());
    // An empty bag is still 9 bytes: the magic, the version and a count of zero. Hex text is
    // compared so that a failure shows readable bytes.
    QCOMPARE(PropertyBag().Contents().toHex(), hex("4b4241470100000000").toHex());
}

void TestPropertyBag::defaultSuppressesTheWrite_data()
{
    // clang-format off
    QTest::addColumn<PropertyValue>("value");
    QTest::addColumn<PropertyValue>("defaultValue");
    QTest::addColumn<bool>("stored");
    QTest::newRow("true, default true")    << PropertyValue(true) << PropertyValue(true) << false;
    QTest::newRow("false, default true")   << PropertyValue(false) << PropertyValue(true) << true;
    QTest::newRow("0, default 0")          << PropertyValue(0) << PropertyValue(0) << false;
    // Equality includes the type: the integer 0 is not the default false, so it has to be stored.
    // Otherwise reading with the default would turn it into a Boolean.
    QTest::newRow("0, default false")      << PropertyValue(0) << PropertyValue(false) << true;
    QTest::newRow("\"\", default \"\"")    << PropertyValue(QString()) << PropertyValue(QString())
                                           << false;
    // Strings are compared with their case, so "a" is not taken for the default "A".
    QTest::newRow("\"a\", default \"A\"")  << PropertyValue("a") << PropertyValue("A") << true;
    QTest::newRow("bytes, same default")   << PropertyValue(QByteArray("x"))
                                           << PropertyValue(QByteArray("x")) << false;
    // clang-format on
}

void TestPropertyBag::defaultSuppressesTheWrite()
{
    QFETCH(PropertyValue, value);
    QFETCH(PropertyValue, defaultValue);
    QFETCH(bool, stored);
    PropertyBag bag;
    // With equal value and default the key must be absent, not stored with the default in it;
    // contains and count check this from two sides.
    bag.WriteProperty("k", value, defaultValue);
    QCOMPARE(bag.contains("k"), stored);
    QCOMPARE(bag.count(), stored ? 1 : 0);
    // Read with the same default, the value written comes back either way.
    QVERIFY(bag.ReadProperty("k", defaultValue) == value);

    // A value stored earlier under the name must not outlive a write of the
    // default, or reading with the default would give the old value.
    PropertyBag rewritten;
    rewritten.WriteProperty("k", QStringLiteral("old"));
    rewritten.WriteProperty("k", value, defaultValue);
    QVERIFY(rewritten.ReadProperty("k", defaultValue) == value);
    // Equal bytes show that the suppressed write removed the old entry completely, and that a
    // stored one replaced it without a trace.
    QCOMPARE(rewritten.Contents(), bag.Contents());
}

void TestPropertyBag::missingKeyGivesTheDefault()
{
    PropertyBag bag;
    bag.WriteProperty("Value", QStringLiteral("x"));
    // Without a default, a missing key gives a value of type none. A caller can tell that apart
    // from an empty string or zero.
    QVERIFY(bag.ReadProperty("Missing").isNone());
    QCOMPARE(bag.ReadProperty("Missing", true).toBool(), true);
    QCOMPARE(bag.ReadProperty("Missing", "KESTRF#0001").toString(), QStringLiteral("KESTRF#0001"));
    // Lookup is exact: another case is another key.
    QVERIFY(bag.ReadProperty("value").isNone());
    QCOMPARE(bag.typeOf("Value"), PropertyValue::Type::String);
    // Asking for the type of a missing key is allowed and gives None, so no prior check with
    // contains is needed.
    QCOMPARE(bag.typeOf("value"), PropertyValue::Type::None);
}

void TestPropertyBag::rewriteKeepsPositionAndOrder()
{
    PropertyBag bag;
    bag.WriteProperty("a", 1);
    bag.WriteProperty("b", QStringLiteral("short"));
    bag.WriteProperty("c", true);
    // The new text is longer than the old, so the entry behind it must survive the growth. The
    // next write changes both the size and the type of the first entry.
    bag.WriteProperty("b", QStringLiteral("a much longer text than before"));
    bag.WriteProperty("a", QByteArray(300, 'z'));
    QCOMPARE(bag.count(), 3);
    QCOMPARE(bag.keyAt(0), QStringLiteral("a"));
    QCOMPARE(bag.keyAt(1), QStringLiteral("b"));
    QCOMPARE(bag.keyAt(2), QStringLiteral("c"));

    // The same final values written once, in the same order. Equal bytes mean the rewrites left
    // neither gaps nor old data.
    PropertyBag fresh;
    fresh.WriteProperty("a", QByteArray(300, 'z'));
    fresh.WriteProperty("b", QStringLiteral("a much longer text than before"));
    fresh.WriteProperty("c", true);
    QCOMPARE(bag.Contents(), fresh.Contents());

    // Writing a value of type none removes the key. The entries behind it move up, so "c" goes
    // from index 2 to index 1.
    bag.WriteProperty("b", PropertyValue());
    QCOMPARE(bag.count(), 2);
    QCOMPARE(bag.keyAt(1), QStringLiteral("c"));
    // Reading the bytes back shows that the count in the header was lowered together with the
    // entry; a wrong count would be refused.
    PropertyBag back;
    QVERIFY(back.setContents(bag.Contents(), nullptr));
    QCOMPARE(back.ReadProperty("c").toBool(), true);
    QVERIFY(!back.contains("b"));
}

void TestPropertyBag::sameWritesGiveSameBytes()
{
    // Each call starts from a new bag, so equal results mean the bytes depend on the writes alone.
    // Saved projects rely on that to stay identical when nothing changed.
    auto build = [] {
        PropertyBag bag;
        for (int i = 0; i < 50; ++i)
            bag.WriteProperty(QStringLiteral("Item%1").arg(i), QStringLiteral("v%1").arg(i));
        return bag.Contents();
    };
    const QByteArray first = build();
    QCOMPARE(build(), first);
    // Reading and writing back changes nothing.
    PropertyBag back;
    QVERIFY(back.setContents(first, nullptr));
    QCOMPARE(back.Contents(), first);
}

void TestPropertyBag::namesInEveryStringForm()
{
    PropertyBag bag;
    // The same name is then used as UTF-8, Latin-1 and UTF-16 text and must reach one entry. The
    // Latin-1 literal is split before its last letter because e is a hex digit and would be drawn
    // into the escape before it.
    bag.WriteProperty(QStringLiteral("Größe"), 1);
    QCOMPARE(bag.ReadProperty(u8"Größe").toInt(), 1);
    // clang-format off
    QCOMPARE(bag.ReadProperty(QLatin1StringView("Gr\xf6\xdf" "e")).toInt(), 1);
    // clang-format on
    QCOMPARE(bag.ReadProperty(u"Größe").toInt(), 1);
    // clang-format off
    bag.WriteProperty(QLatin1StringView("Gr\xf6\xdf" "e"), 2);
    // clang-format on
    QCOMPARE(bag.count(), 1);
    // The Latin-1 write has replaced the value under the UTF-16 name, and the count of 1 shows
    // that no second entry was made.
    QCOMPARE(bag.ReadProperty(QStringLiteral("Größe")).toInt(), 2);
}

void TestPropertyBag::manyKeysAreFoundInAnyOrder_data()
{
    QTest::addColumn<int>("keys");
    QTest::newRow("small bag") << 10;
    // A hundred times the size of the other row, so that a lookup which works differently in large
    // bags is tested as well.
    QTest::newRow("indexed bag") << 1000;
}

void TestPropertyBag::manyKeysAreFoundInAnyOrder()
{
    QFETCH(int, keys);
    PropertyBag bag;
    for (int i = 1; i <= keys; ++i)
        bag.WriteProperty(QStringLiteral("Item%1").arg(i), i);
    // Writing an existing name in a large bag replaces, never duplicates.
    bag.WriteProperty(QStringLiteral("Item%1").arg(keys / 2), -1);
    // Writing Item5 a second time in the bag of ten must leave the count at ten.
    QCOMPARE(bag.count(), keys);
    PropertyBag back;
    QVERIFY(back.setContents(bag.Contents(), nullptr));
    // Both the bag that was filled by writes and the one filled from bytes are queried, since
    // lookup has to work after either way of filling.
    for (const PropertyBag *b : {&bag, &back}) {
        // Runs backwards in steps of three, unlike the order of writing: for ten keys it reads 10,
        // 7, 4 and 1. A lookup that relied on sequential access would fail.
        for (int i = keys; i >= 1; i -= 3) {
            const int expected = i == keys / 2 ? -1 : i;
            QCOMPARE(b->ReadProperty(QStringLiteral("Item%1").arg(i)).toInt(), expected);
        }
        // The names just below and just above the range in use must not be found.
        QVERIFY(!b->contains("Item0"));
        QVERIFY(!b->contains(QStringLiteral("Item%1").arg(keys + 1)));
    }
}

void TestPropertyBag::malformedBytesAreRefused_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray one = header(1);
    QTest::newRow("empty")              << QByteArray() << "not a property bag";
    QTest::newRow("short magic")        << QByteArray("KBA") << "not a property bag";
    // The lengths are spelled out in this and the next rows because the literals contain zero
    // bytes, at which a plain conversion would stop.
    QTest::newRow("other magic")        << QByteArray("PK\x03\x04\x01\0\0\0\0", 9)
                                        << "not a property bag";
    QTest::newRow("header cut")         << QByteArray("KBAG\x01\0\0", 7) << "header is cut off";
    QTest::newRow("version 2")          << QByteArray("KBAG\x02\0\0\0\0", 9)
                                        << "version 2 is not supported";
    // The smallest possible entry, an empty key with a Boolean, takes 4 bytes. Just 5 bytes follow
    // the header, so three entries cannot fit.
    QTest::newRow("count past end")     << header(3) + entry("a", 3, "\x01")
                                        << "3 entries are announced";
    QTest::newRow("count 4 G")          << header(0xFFFFFFFFu) << "4294967295 entries";
    // Nine bytes follow the header, enough for two entries of the smallest size, so the count
    // alone is plausible. The longer key "abcd" ensures this; the error then lies in the single
    // byte left for entry 2.
    QTest::newRow("entry cut")          << header(2) + entry("abcd", 3, "\x01") + "\x01"
                                        << "entry 2 is cut off";
    // The key claims 9 bytes and 4 follow. The literal is split because a and b are hex digits and
    // would be read as part of the escape.
    QTest::newRow("key cut")            << one + QByteArray("\x09\x00" "ab\x03\x01", 6)
                                        << "key of entry 1 is cut off";
    QTest::newRow("key not utf-8")      << one + entry("\xff", 3, "\x01")
                                        << "key of entry 1 is not valid UTF-8";
    // Types 1 to 4 are in use, so 0 and 5 test both edges of the range.
    QTest::newRow("unknown type 0")     << one + entry("a", 0, "\x01") << "unknown type 0";
    QTest::newRow("unknown type 5")     << one + entry("a", 5, "\x01") << "unknown type 5";
    // Three of the four bytes of the integer are there; the last one is added separately because
    // it is zero.
    QTest::newRow("int cut")            << one + entry("a", 2, "\x01\x02") + QByteArray("\0", 1)
                                        << "integer \"a\" is cut off";
    QTest::newRow("length cut")         << one + entry("a", 1, QByteArray("\x01\x00", 2))
                                        << "length of \"a\" is cut off";
    // The claimed length is the largest a 32-bit field can hold. Read as a signed number it would
    // be -1 and could slip past a check for too large values.
    QTest::newRow("string claims 4 G")  << one + entry("a", 1, u32(0xFFFFFFFFu) + "abc")
                                        << "claims 4294967295 bytes but only 3 follow";
    QTest::newRow("bytes claim 4 G")    << one + entry("a", 4, u32(0xFFFFFFFFu))
                                        << "claims 4294967295 bytes but only 0 follow";
    // C0 80 is a two-byte form of NUL, which UTF-8 forbids because a shorter one exists. The next
    // rows hold an encoded surrogate, U+D800, a code point one past the Unicode range, U+110000,
    // and a three-byte character without its last byte.
    QTest::newRow("overlong utf-8")     << one + entry("a", 1, lengthPrefixed("\xc0\x80"))
                                        << "text of \"a\" is not valid UTF-8";
    QTest::newRow("surrogate utf-8")    << one + entry("a", 1, lengthPrefixed("\xed\xa0\x80"))
                                        << "not valid UTF-8";
    QTest::newRow("above U+10FFFF")     << one + entry("a", 1, lengthPrefixed("\xf4\x90\x80\x80"))
                                        << "not valid UTF-8";
    QTest::newRow("utf-8 cut")          << one + entry("a", 1, lengthPrefixed("ab\xe2\x82"))
                                        << "not valid UTF-8";
    // Accepting 2 as true would break the rule that reading and writing again gives the same
    // bytes.
    QTest::newRow("boolean 2")          << one + entry("a", 3, "\x02")
                                        << "Boolean \"a\" is neither 0 nor 1";
    QTest::newRow("trailing byte")      << one + entry("a", 3, "\x01") + "x"
                                        << "1 byte(s) follow the last entry";
    // The two entries hold different values, so picking either would silently lose one. The zero
    // is passed as QByteArray(1, '\0') because a "\0" literal would convert to an empty array.
    QTest::newRow("duplicate key")      << header(2) + entry("a", 3, "\x01") + entry("a", 3, QByteArray(1, '\0'))
                                        << "the key \"a\" occurs twice";
    // The two empty keys are not neighbours and differ in type, so a comparison with the previous
    // entry alone would miss them.
    QTest::newRow("duplicate empty key") << header(3) + entry("", 3, "\x01") + entry("b", 3, "\x01") + entry("", 2, u32(5))
                                        << "the key \"\" occurs twice";
    // Keys k0 to k38 make 39 entries and the repeated k7 is the fortieth, so the count in the
    // header is truthful and the duplicate is the sole error.
    QByteArray many = header(40);
    for (int i = 0; i < 39; ++i)
        many += entry(QByteArray("k") + QByteArray::number(i), 3, "\x01");
    many += entry("k7", 3, QByteArray(1, '\0'));
    QTest::newRow("duplicate in large") << many << "the key \"k7\" occurs twice";
    // The same for the empty key, first and last among 38 others: 1 + 38 + 1 = 40.
    QByteArray manyEmpty = header(40) + entry("", 3, "\x01");
    for (int i = 0; i < 38; ++i)
        manyEmpty += entry(QByteArray("k") + QByteArray::number(i), 3, "\x01");
    manyEmpty += entry("", 3, QByteArray(1, '\0'));
    QTest::newRow("empty key twice in large") << manyEmpty << "the key \"\" occurs twice";
    // clang-format on
}

void TestPropertyBag::malformedBytesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    PropertyBag bag;
    // Earlier content shows whether a refusal clears the bag; the checks below demand that this
    // key is gone.
    bag.WriteProperty("kept", 1);
    QString error;
    QVERIFY(!bag.setContents(bytes, &error));
    // The table gives just the telling part of a message, so the wording around it may change.
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(!error.isEmpty());
    // A refused content leaves an empty, usable bag behind.
    QCOMPARE(bag.count(), 0);
    QVERIFY(!bag.contains("kept"));
    QCOMPARE(bag.Contents(), PropertyBag().Contents());
}

void TestPropertyBag::everyTruncationIsRefused()
{
    PropertyBag inner;
    inner.WriteProperty("Value", QStringLiteral("ä"));
    PropertyBag bag;
    bag.WriteProperty("s", QStringLiteral("text"));
    bag.WriteProperty("i", 42);
    bag.WriteProperty("b", true);
    // A bag inside a value comes last, so the longest cuts end inside it and the outer length
    // field must expose them.
    bag.WriteProperty("a", inner.Contents());
    const QByteArray bytes = bag.Contents();
    // Stops one byte short of the full size, so each length is a real cut. Even a cut exactly
    // between two entries must be refused, because the header still announces four.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        PropertyBag cut;
        QString error;
        QVERIFY2(!cut.setContents(bytes.left(n), &error), qPrintable(QString::number(n)));
        QVERIFY(!error.isEmpty());
    }
}

void TestPropertyBag::forgedLengthsAllocateNothing()
{
    // One false claim for each place that holds a 32-bit size: a byte array, a string and the
    // entry count. Very little data follows each, so the claim can be refuted before memory is
    // reserved.
    const QList<QByteArray> forged = {
        header(1) + entry("_Content", 4, u32(0xFFFFFFFFu)),
        header(1) + entry("Value", 1, u32(0xFFFFFFF0u) + "x"),
        header(0xFFFFFFFFu) + entry("a", 3, "\x01"),
    };
#ifndef KESTRUNE_ASAN
    // With the address space capped near what the process uses, honouring
    // any of these claims would fail to allocate and abort the test.
    rlimit old{};
    // The old limits are kept to be put back after the loop, as the cap applies to the whole
    // process.
    QVERIFY(getrlimit(RLIMIT_AS, &old) == 0);
    qint64 pages = 0;
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        QVERIFY(statm.open(QIODevice::ReadOnly));
        // The first number in statm is the total size of the address space, in pages.
        pages = statm.readAll().split(' ').value(0).toLongLong();
    }
    rlimit capped = old;
    // Leaves 512 MiB of room above the present size, counting 4096 bytes to a page. With 25600
    // pages in use, which is 100 MiB, the cap is 612 MiB, far below the roughly 4 GiB claimed.
    capped.rlim_cur = rlim_t(pages * 4096 + 512LL * 1024 * 1024);
    // If a lower soft limit was in force already, it stays; the test must not raise it.
    if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < capped.rlim_cur)
        capped.rlim_cur = old.rlim_cur;
    QVERIFY(setrlimit(RLIMIT_AS, &capped) == 0);
#endif
    // Results are collected and checked after the limit is restored. A failing check returns from
    // the function at once and would leave the cap in place for the tests that follow.
    QStringList errors;
    for (const QByteArray &bytes : forged) {
        PropertyBag bag;
        QString error;
        const bool ok = bag.setContents(bytes, &error);
        errors << (ok ? QStringLiteral("accepted") : error);
    }
#ifndef KESTRUNE_ASAN
    QVERIFY(setrlimit(RLIMIT_AS, &old) == 0);
#endif
    for (const QString &error : errors) {
        // The message must name the claimed number, 0xFFFFFFFF or 0xFFFFFFF0 in decimal, which
        // shows that the claim itself was refused and not some later detail.
        QVERIFY2(error.contains(QLatin1StringView("4294967295")) ||
                     error.contains(QLatin1StringView("4294967280")),
                 qPrintable(error));
    }
}

void TestPropertyBag::readBagFailures_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("reason");
    // The null array tells the test to store nothing at all under "Inner"; an empty but non-null
    // array would be stored.
    QTest::newRow("missing")      << QByteArray() << "the key \"Inner\" is missing";
    QTest::newRow("not a bag")    << QByteArray("hello") << "Inner: the data is not a property bag";
    // Twelve bytes are the 9 of the header and 3 of the first entry. Just the prefix is compared,
    // because the reason after it belongs to the cut and is tested elsewhere.
    QTest::newRow("bag cut off")  << nestedChain(2).left(12) << "Inner: ";
    // clang-format on
}

void TestPropertyBag::readBagFailures()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, reason);
    PropertyBag outer;
    outer.WriteProperty("Other", QStringLiteral("x"));
    if (!stored.isNull())
        outer.WriteProperty("Inner", stored);
    PropertyBag parsed;
    // The outer bag is well formed in each row, so it must be accepted. Damage inside a nested bag
    // shows up when ReadBag opens it, with the key put before the reason.
    QVERIFY(parsed.setContents(outer.Contents(), nullptr));
    PropertyBag inner;
    QString error;
    QVERIFY(!parsed.ReadBag("Inner", &inner, &error));
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    // As with setContents, a failure leaves the target bag empty.
    QCOMPARE(inner.count(), 0);

    // A nested bag is stored as a byte array, so a string under the key is refused by its type
    // before its content matters.
    QVERIFY(!parsed.ReadBag("Other", &inner, &error));
    QCOMPARE(error, QStringLiteral("the key \"Other\" has the type string instead of byte array"));
}

void TestPropertyBag::nestingIsCappedAtMaxDepth()
{
    QString reason;
    // The deepest allowed chain must still open, and the depth counted on the way must equal its
    // number of levels.
    QCOMPARE(walkChain(nestedChain(PropertyBag::MaxDepth), &reason), PropertyBag::MaxDepth);
    // A project needs eight levels: file, content, collection, compiler,
    // parameters, parameter, values, value.
    QVERIFY(PropertyBag::MaxDepth >= 8);

    // One level more fails on the way down. Building such a chain is possible because each level
    // is written as plain bytes, so the limit takes effect on reading.
    QCOMPARE(walkChain(nestedChain(PropertyBag::MaxDepth + 1), &reason), -1);
    QCOMPARE(reason, QStringLiteral("the bag \"Inner\" is nested deeper than %1 levels")
                         .arg(PropertyBag::MaxDepth));
}

void TestPropertyBag::nestedBagIsIndependentOfItsParent()
{
    PropertyBag inner;
    inner.WriteProperty("Value", QStringLiteral("old"));
    PropertyBag outer;
    outer.WriteProperty("Inner", inner.Contents());
    outer.WriteProperty("After", 5);
    const QByteArray before = outer.Contents();

    PropertyBag parsed;
    QVERIFY(parsed.setContents(before, nullptr));
    PropertyBag child;
    QVERIFY(parsed.ReadBag("Inner", &child, nullptr));
    // A bag read out of an outermost one is at depth 2; this is the number that the nesting limit
    // counts.
    QCOMPARE(child.depth(), 2);
    QCOMPARE(child.Contents(), inner.Contents());
    // The child gets a longer value and one more entry. If it shared its bytes with the parent,
    // this would damage "After", which is stored right behind it.
    child.WriteProperty("Value", QStringLiteral("new and longer"));
    child.WriteProperty("Extra", true);
    QCOMPARE(child.ReadProperty("Value").toString(), QStringLiteral("new and longer"));
    // To change a nested bag for good, a caller has to write the child's contents back into the
    // parent under its key.
    QCOMPARE(parsed.Contents(), before);
    QCOMPARE(parsed.ReadProperty("After").toInt(), 5);
    PropertyBag again;
    // The changed child is a complete bag with its own header and can be read without its parent.
    QVERIFY(again.setContents(child.Contents(), nullptr));
    QCOMPARE(again.count(), 2);
}

void TestPropertyBag::unpairedSurrogateIsStoredAsReplacement()
{
    // Strings are stored as UTF-8, which has no form for a lone surrogate.
    const QString broken = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    PropertyBag bag;
    bag.WriteProperty("s", broken);
    PropertyBag back;
    QString error;
    // Replacing the surrogate on writing keeps the bytes readable. Stored as it is, it would be
    // refused as invalid UTF-8 by the bag's own reader.
    QVERIFY2(back.setContents(bag.Contents(), &error), qPrintable(error));
    // Just the broken character changes; the letters around it stay in place, so the length in
    // characters is still three.
    QCOMPARE(back.ReadProperty("s").toString(),
             QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("b"));
}

void TestPropertyBag::keysKeepEveryCharacter()
{
    // A key that starts with U+FEFF is a key of its own, not "a".
    const QString marked = QStringLiteral("\uFEFFa");
    PropertyBag bag;
    bag.WriteProperty(marked, 1);
    bag.WriteProperty("a", 2);
    // The empty name is an ordinary key too: it can be written, found and read back.
    bag.WriteProperty("", 3);
    PropertyBag back;
    QString error;
    QVERIFY2(back.setContents(bag.Contents(), &error), qPrintable(error));
    // A count of 2 would mean that the marked key and "a" had become one. After a decoder dropped
    // the mark, they would also collide as duplicates and the content would be refused.
    QCOMPARE(back.count(), 3);
    QCOMPARE(back.keyAt(0), marked);
    QCOMPARE(back.keyAt(1), QStringLiteral("a"));
    // The empty key keeps its place at the end, so the order of writing holds for unusual names as
    // well.
    QCOMPARE(back.keyAt(2), QString());
    QCOMPARE(back.ReadProperty(marked).toInt(), 1);
    QCOMPARE(back.ReadProperty("").toInt(), 3);
    QCOMPARE(back.Contents(), bag.Contents());
}

// Supplies a main with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPropertyBag)
#include "test_propertybag.moc"
