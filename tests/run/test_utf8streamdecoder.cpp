/*
 * Checks that UTF-8 arriving in arbitrary pieces decodes to the same text as it would in one go.
 * The decoder holds back the bytes of a character that is still incomplete and puts them in front
 * of the next piece. It is used in two ways: decode and finish give text, wholeBytes and
 * finishBytes give the bytes themselves, cut between characters. In both, the finishing call has
 * to come last, since it hands out what is still held back and leaves the decoder ready for a new
 * stream. Tables and fixed cases cover known trouble spots; random streams from a fixed seed are
 * compared with QString::fromUtf8.
 */
#include "core/run/utf8streamdecoder.h"

#include <QRandomGenerator>
#include <QTest>

class TestUtf8StreamDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySplitPoint_data();
    void everySplitPoint();
    void byteByByte();
    void incompleteEnd();
    void newStreamAfterFinish();
    void randomPiecesMatchWholeDecoding();
    void wholeBytesHoldBackAnIncompleteEnd();
    void randomPiecesGiveWholeCharacters();
};

void TestUtf8StreamDecoder::everySplitPoint_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("plain text\n") << QStringLiteral("plain text\n");
    QTest::newRow("two, three and four bytes")
        << QByteArray("a\xc3\xa9z\xe2\x82\xac!\xf0\x9f\x98\x80.") << QStringLiteral("aéz€!😀.");
    // The literals are split because b and c are hex digits and would otherwise become part of the
    // escapes before them.
    QTest::newRow("invalid bytes") << QByteArray("a\xff"
                                                 "b\x80"
                                                 "c")
                                   << QStringLiteral("a\ufffdb\ufffdc");
    // The expected text is taken from QString::fromUtf8, so the row asks for the same number of
    // replacement characters as Qt gives for the whole bytes.
    QTest::newRow("overlong and surrogate forms")
        << QByteArray("\xc0\x80\xe0\x80\x80\xed\xa0\x80z")
        << QString::fromUtf8("\xc0\x80\xe0\x80\x80\xed\xa0\x80z");
    // The b shows that the sequence can no longer be completed: both held bytes turn into
    // replacement characters, and the b itself must survive.
    QTest::newRow("truncated sequence before ascii") << QByteArray("a\xe2\x82"
                                                                   "b")
                                                     << QStringLiteral("a\ufffd\ufffdb");
    // A mark at the very start is kept like one in the middle; a decoder that dropped it would
    // fail here.
    QTest::newRow("byte order marks") << QByteArray("\xef\xbb\xbf" "a\xef\xbb\xbf" "b")
                                      << QStringLiteral("\uFEFFa\uFEFFb");
    // clang-format on
}

// Split in two at every position, the text comes out whole.
void TestUtf8StreamDecoder::everySplitPoint()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Splits at 0 and at the full size make one of the two pieces empty, which must change
    // nothing.
    for (qsizetype split = 0; split <= bytes.size(); ++split) {
        Utf8StreamDecoder decoder;
        QString out = decoder.decode(bytes.left(split));
        out += decoder.decode(bytes.mid(split));
        out += decoder.finish();
        QCOMPARE(out, text);
    }
}

void TestUtf8StreamDecoder::byteByByte()
{
    // Sequences of four, two and three bytes, then a byte that is invalid anywhere. With single
    // bytes the decoder has to collect up to three of them before a character is complete.
    const QByteArray bytes("\xf0\x9f\x98\x80\xc3\xa9\xe2\x82\xac\xff");
    Utf8StreamDecoder decoder;
    QString out;
    for (char byte : bytes)
        out += decoder.decode(QByteArrayView(&byte, 1));
    out += decoder.finish();
    QCOMPARE(out, QStringLiteral("😀é€\ufffd"));
}

void TestUtf8StreamDecoder::incompleteEnd()
{
    Utf8StreamDecoder decoder;
    QCOMPARE(decoder.decode("ok\xe2\x82"), QStringLiteral("ok"));
    QVERIFY(decoder.hasPending());
    QCOMPARE(decoder.finish(), QStringLiteral("\ufffd\ufffd")); // one for each byte
    QVERIFY(!decoder.hasPending());
}

void TestUtf8StreamDecoder::newStreamAfterFinish()
{
    Utf8StreamDecoder decoder;
    decoder.decode("\xc3");
    decoder.finish();
    // \xa9 would complete the \xc3 from before to an é. As finish ended that stream, it now stands
    // alone and is invalid.
    QCOMPARE(decoder.decode("\xa9x"), QStringLiteral("\ufffdx"));
    QCOMPARE(decoder.finish(), QString());
}

// Bytes that are mostly UTF-8 with damage mixed in, cut into random pieces.
void TestUtf8StreamDecoder::randomPiecesMatchWholeDecoding()
{
    // Whole characters, stray bytes and cut-off sequences. Chance may join damaged parts into
    // something valid, such as \xc3 and \x80 into À, so the expected text has to come from
    // decoding the joined bytes.
    const QList<QByteArray> parts = {
        "a",        "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x80",     "\xc3", "\xe2\x82",
        "\xf0\x9f", "\xff",     "\xc0",         "\xed\xa0",         "\xf4\x90", "\n"};
    QRandomGenerator random(4242);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // The upper bound is exclusive: 1 to 11 parts.
        for (int k = random.bounded(1, 12); k > 0; --k)
            bytes += parts.at(random.bounded(int(parts.size())));
        Utf8StreamDecoder decoder;
        QString out;
        // Pieces are 1 to 4 bytes long. qMin shortens the last one; `at` may then step past the
        // end, which just ends the loop.
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype size = random.bounded(1, 5);
            out += decoder.decode(QByteArrayView(bytes).sliced(at, qMin(size, bytes.size() - at)));
            at += size;
        }
        out += decoder.finish();
        QCOMPARE(out, QString::fromUtf8(bytes));
    }
}

void TestUtf8StreamDecoder::wholeBytesHoldBackAnIncompleteEnd()
{
    Utf8StreamDecoder decoder;
    QCOMPARE(decoder.wholeBytes("ok\xe2\x82"), QByteArray("ok"));
    QVERIFY(decoder.hasPending());
    // The two bytes held back come out in front of the new ones, joined to a complete €.
    QCOMPARE(decoder.wholeBytes("\xac!"), QByteArray("\xe2\x82\xac!"));
    // \xff can never become part of a character, so it is passed on unchanged at once; \xf0\x9f
    // may still be completed and has to wait.
    QCOMPARE(decoder.wholeBytes("\xff\xf0\x9f"), QByteArray("\xff"));
    // The bytes come out as they are, not as replacement characters, and a second call has nothing
    // left to give.
    QCOMPARE(decoder.finishBytes(), QByteArray("\xf0\x9f"));
    QVERIFY(!decoder.hasPending());
    QCOMPARE(decoder.finishBytes(), QByteArray());
}

// Every piece given out decodes on its own to its share of the text: nothing
// is lost, added or reordered, and no character is cut.
void TestUtf8StreamDecoder::randomPiecesGiveWholeCharacters()
{
    const QList<QByteArray> parts = {"a",    "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                     "\x80", "\xc3",     "\xe2\x82",     "\xff",
                                     "\n"};
    QRandomGenerator random(977);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        for (int k = random.bounded(1, 12); k > 0; --k)
            bytes += parts.at(random.bounded(int(parts.size())));
        Utf8StreamDecoder decoder;
        QByteArray joined;
        QString text;
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype size = random.bounded(1, 5);
            const QByteArray piece =
                decoder.wholeBytes(QByteArrayView(bytes).sliced(at, qMin(size, bytes.size() - at)));
            joined += piece;
            text += QString::fromUtf8(piece);
            at += size;
        }
        const QByteArray rest = decoder.finishBytes();
        joined += rest;
        text += QString::fromUtf8(rest);
        // Two separate checks: the first shows that the bytes are unchanged, the second that the
        // cuts lie between characters. A € cut in two would pass the first and fail the second, as
        // its halves decode to replacement characters.
        QCOMPARE(joined, bytes);
        QCOMPARE(text, QString::fromUtf8(bytes));
    }
}

QTEST_GUILESS_MAIN(TestUtf8StreamDecoder)
#include "test_utf8streamdecoder.moc"
