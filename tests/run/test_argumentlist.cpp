/*
 * Checks that a list of arguments joined into one command line splits back into the same
 * arguments, both by the list's own parser and by /bin/sh. Fixed tables give exact texts for known
 * cases, and seeded random items built from troublesome characters look for combinations that the
 * tables miss. For the shell checks, many joined texts go through one shell process, and its
 * output is compared byte by byte with the UTF-8 of the original items. The remaining tests cover
 * one-based access, removal, custom separators and quote marks, and the empty array helper.
 */
#include "core/run/argumentlist.h"
#include "core/run/emptyarray.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

namespace {

ArgumentList listOf(const QStringList &items)
{
    // The tests compare against the input order, so each item added with position -1 has to land
    // after the earlier ones.
    ArgumentList list;
    for (const QString &item : items)
        list.AddItem(item, -1);
    return list;
}

// Runs the joined texts through /bin/sh, which splits each back into words,
// and returns the words of each text.
QList<QList<QByteArray>> shellWords(const QStringList &joinedTexts)
{
    // For each text the script sets the positional parameters, prints each one followed by a NUL,
    // and then prints byte 1 to close the record. An argument can't contain NUL and no test item
    // contains byte 1, so neither mark can be confused with data. An empty text makes a bare "set
    // --", which clears the words of the text before it.
    QString script;
    for (const QString &joined : joinedTexts)
        script += QStringLiteral("set -- ") + joined +
                  QStringLiteral("\nfor a; do printf '%s\\0' \"$a\"; done; printf '\\001'\n");
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    // A shell that fails to start, runs past 60 seconds or exits with an error yields an empty
    // list, which callers notice by comparing the number of records with the number of texts.
    if (!sh.waitForFinished(60000) || sh.exitCode() != 0)
        return {};
    QList<QList<QByteArray>> result;
    const QList<QByteArray> records = sh.readAllStandardOutput().split('\001');
    // Every record ends in byte 1, so the split leaves one empty piece after the last; stopping at
    // r + 1 skips it. Two texts give three pieces, of which two are read.
    for (qsizetype r = 0; r + 1 < records.size(); ++r) {
        // The words a and b arrive as a NUL b NUL and split into a, b and an empty piece. A record
        // without words splits into a single empty piece, so dropping the last one correctly
        // leaves no words, while a real empty argument keeps its own piece.
        QList<QByteArray> words = records.at(r).split('\0');
        words.removeLast(); // after the last terminator
        result.append(words);
    }
    return result;
}

// The shell hands back raw bytes, so the expected items are turned into bytes too rather than
// decoding the output.
QList<QByteArray> utf8Of(const QStringList &items)
{
    QList<QByteArray> out;
    for (const QString &item : items)
        out << item.toUtf8();
    return out;
}

// Characters that trouble quoting, with plain ones among them.
QString randomItem(QRandomGenerator &random)
{
    // Some entries hold two characters, such as "$(" or a backslash with a newline, so that pairs
    // with a joint meaning turn up more often than single picks would make them.
    static const QStringList pool = {
        QStringLiteral(" "),  QStringLiteral("\t"), QStringLiteral("\n"),     QStringLiteral("\""),
        QStringLiteral("'"),  QStringLiteral("\\"), QStringLiteral("$"),      QStringLiteral("`"),
        QStringLiteral("a"),  QStringLiteral("Z"),  QStringLiteral("0"),      QStringLiteral("="),
        QStringLiteral("-"),  QStringLiteral("."),  QStringLiteral("*"),      QStringLiteral("#"),
        QStringLiteral("~"),  QStringLiteral("!"),  QStringLiteral("&"),      QStringLiteral(";"),
        QStringLiteral("|"),  QStringLiteral("("),  QStringLiteral(")"),      QStringLiteral("<"),
        QStringLiteral(">"),  QStringLiteral("{"),  QStringLiteral("}"),      QStringLiteral("["),
        QStringLiteral("?"),  QStringLiteral("%"),  QStringLiteral("\r"),     QStringLiteral("é"),
        QStringLiteral("€"),  QStringLiteral("😀"),  QStringLiteral("\u00a0"), QStringLiteral("/"),
        QStringLiteral("$("), QStringLiteral("${"), QStringLiteral("\\\n"),   QStringLiteral("\"'"),
    };
    QString item;
    // The upper bound is exclusive, so an item has 0 to 9 picks; zero picks give an empty item,
    // which must survive as a pair of quotes.
    const int length = random.bounded(0, 10);
    for (int k = 0; k < length; ++k)
        item += pool.at(random.bounded(int(pool.size())));
    return item;
}

QStringList randomItems(QRandomGenerator &random)
{
    QStringList items;
    // Between 0 and 5 items, so the empty list is drawn as well.
    const int count = random.bounded(0, 6);
    for (int k = 0; k < count; ++k)
        items << randomItem(random);
    return items;
}

// Items and the joined text they must give; also checked against /bin/sh.
struct JoinCase
{
    const char *name;
    QStringList items;
    QString joined;
};

QList<JoinCase> joinCases()
{
    return {
        {"plain items stay as they are",
         QStringList{"/usr/bin/cc", "-O2", "--out=a.o", "x,y:z@w+v", "Übung.c", "😀"},
         QStringLiteral("/usr/bin/cc -O2 --out=a.o x,y:z@w+v Übung.c 😀")},
        {"no items", QStringList{}, QString()},
        {"empty item", QStringList{""}, QStringLiteral("\"\"")},
        {"empty item between", QStringList{"a", "", "b"}, QStringLiteral("a \"\" b")},
        {"blank", QStringList{"cc", "my file.c"}, QStringLiteral("cc \"my file.c\"")},
        {"only a blank", QStringList{" "}, QStringLiteral("\" \"")},
        {"tab", QStringList{"a\tb"}, QStringLiteral("\"a\tb\"")},
        {"newline", QStringList{"a\nb"}, QStringLiteral("\"a\nb\"")},
        {"double quotes", QStringList{"say \"hi\""}, QStringLiteral("\"say \\\"hi\\\"\"")},
        {"single quote", QStringList{"it's"}, QStringLiteral("\"it's\"")},
        {"backslashes", QStringList{"C:\\tools\\build.exe"},
         QStringLiteral("\"C:\\\\tools\\\\build.exe\"")},
        {"trailing backslash", QStringList{"dir\\"}, QStringLiteral("\"dir\\\\\"")},
        {"dollar", QStringList{"$HOME"}, QStringLiteral("\"\\$HOME\"")},
        {"command substitution", QStringList{"$(id)", "`id`"},
         QStringLiteral("\"\\$(id)\" \"\\`id\\`\"")},
        {"glob and operators", QStringList{"*.c", "a;b", "a|b", "a&b", "(x)", "<in", ">out"},
         QStringLiteral("\"*.c\" \"a;b\" \"a|b\" \"a&b\" \"(x)\" \"<in\" \">out\"")},
        {"comment, tilde, braces", QStringList{"#c", "~", "{a,b}", "[ab]", "?", "!x", "%1"},
         QStringLiteral("\"#c\" \"~\" \"{a,b}\" \"[ab]\" \"?\" \"!x\" \"%1\"")},
        {"assignment only first", QStringList{"X=1", "-DX=1"}, QStringLiteral("\"X=1\" -DX=1")},
        {"carriage return", QStringList{"a\rb"}, QStringLiteral("\"a\rb\"")},
    };
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table of
// rows for the slot named without that ending.
class TestArgumentList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void joinedText_data();
    void joinedText();
    void joinedTextThroughShell();
    void parse_data();
    void parse();
    void randomRoundTrip();
    void randomSampleThroughShell();
    void itemsAreOneBased();
    void removeItemMovesLaterItemsUp();
    void separatorAndQuotes();
    void emptyArrayTest();
};

void TestArgumentList::joinedText_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("joined");
    for (const JoinCase &c : joinCases())
        QTest::newRow(c.name) << c.items << c.joined;
}

void TestArgumentList::joinedText()
{
    QFETCH(QStringList, items);
    QFETCH(QString, joined);
    const ArgumentList list = listOf(items);
    QCOMPARE(list.JoinedText(), joined);
    // The expected text is parsed rather than the produced one, which ties both directions to the
    // same fixed string.
    ArgumentList parsed;
    parsed.Parse(joined);
    QCOMPARE(parsed.Items(), items);
}

void TestArgumentList::joinedTextThroughShell()
{
    const QList<JoinCase> cases = joinCases();
    QStringList joined;
    for (const JoinCase &c : cases)
        joined << c.joined;
    const QList<QList<QByteArray>> words = shellWords(joined);
    // QCOMPARE leaves the function when it fails, so this check also keeps the indexing below in
    // range.
    QCOMPARE(words.size(), cases.size());
    for (qsizetype k = 0; k < cases.size(); ++k)
        QCOMPARE(words.at(k), utf8Of(cases.at(k).items));
}

void TestArgumentList::parse_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("blanks only") << QStringLiteral(" \t\n ") << QStringList{};
    QTest::newRow("words") << QStringLiteral("  a b\t\tc\nd  ") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("escaped blank") << QStringLiteral("a\\ b") << QStringList{"a b"};
    // Single quotes keep a backslash as it is, and the d directly after the closing quote joins
    // the same word.
    QTest::newRow("single quotes")
        << QStringLiteral("'a \"b\" \\c'd") << QStringList{"a \"b\" \\cd"};
    QTest::newRow("double quotes")
        << QStringLiteral("\"a\\\"b\\\\c\\$d\\`e\"") << QStringList{"a\"b\\c$d`e"};
    // Inside double quotes a backslash before x or a single quote escapes nothing and stays in the
    // word.
    QTest::newRow("other backslash kept in double quotes")
        << QStringLiteral("\"a\\xb\\'\"") << QStringList{"a\\xb\\'"};
    QTest::newRow("empty quotes make a word")
        << QStringLiteral("\"\" '' a\"\"b") << QStringList{"", "", "ab"};
    QTest::newRow("nothing expanded")
        << QStringLiteral("$HOME \"$(id)\" *") << QStringList{"$HOME", "$(id)", "*"};
    QTest::newRow("last backslash stays") << QStringLiteral("a\\") << QStringList{"a\\"};
    // The pair of backslash and newline vanishes: it joins a and b into ab, and standing alone
    // between blanks it leaves no empty word behind.
    QTest::newRow("backslash newline joins")
        << QStringLiteral("a\\\nb \\\n c") << QStringList{"ab", "c"};
    QTest::newRow("backslash newline in quotes joins")
        << QStringLiteral("\"a\\\nb\"") << QStringList{"ab"};
    QTest::newRow("newline in quotes") << QStringLiteral("\"a\nb\"") << QStringList{"a\nb"};
    QTest::newRow("unterminated double quote")
        << QStringLiteral("x \"a b") << QStringList{"x", "a b"};
    QTest::newRow("unterminated single quote") << QStringLiteral("'a b") << QStringList{"a b"};
    QTest::newRow("escaped quote outside") << QStringLiteral("\\\"a\\'") << QStringList{"\"a'"};
}

void TestArgumentList::parse()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, items);
    ArgumentList list;
    // An item is put in first to prove that Parse replaces the contents instead of adding to them.
    list.AddItem(QStringLiteral("old"));
    list.Parse(commandLine);
    QCOMPARE(list.Items(), items);
    QCOMPARE(list.Count(), items.size());
}

void TestArgumentList::randomRoundTrip()
{
    // A fixed seed makes each run draw the same items, so a failing round number can be
    // reproduced.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 20000; ++round) {
        QStringList items = randomItems(random);
        if (round % 7 == 0 && !items.isEmpty())
            items[0] += QChar(u'\0'); // NUL survives the text round trip too
        ArgumentList parsed;
        parsed.Parse(listOf(items).JoinedText());
        if (parsed.Items() != items)
            QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(items.join(u'|'))));
    }
}

void TestArgumentList::randomSampleThroughShell()
{
    // No NUL is added here, since a process argument can't carry one. The whole script travels as
    // one argument, whose length the system limits, so the sample is far smaller than in the round
    // trip without a shell.
    QRandomGenerator random(77);
    QList<QStringList> lists;
    QStringList joined;
    for (int round = 0; round < 400; ++round) {
        lists << randomItems(random);
        joined << listOf(lists.last()).JoinedText();
    }
    const QList<QList<QByteArray>> words = shellWords(joined);
    QCOMPARE(words.size(), lists.size());
    for (qsizetype k = 0; k < lists.size(); ++k)
        QCOMPARE(words.at(k), utf8Of(lists.at(k)));
}

void TestArgumentList::itemsAreOneBased()
{
    const ArgumentList list = listOf({"first", "second"});
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.Item(1), QStringLiteral("first"));
    QCOMPARE(list.Item(2), QStringLiteral("second"));
    // Positions just outside 1 to Count give a null string instead of failing.
    QCOMPARE(list.Item(0), QString());
    QCOMPARE(list.Item(3), QString());
}

void TestArgumentList::removeItemMovesLaterItemsUp()
{
    ArgumentList list = listOf({"cd", "/tmp/a b", "c"});
    list.RemoveItem(1);
    QCOMPARE(list.Items(), (QStringList{"/tmp/a b", "c"}));
    QCOMPARE(list.JoinedText(), QStringLiteral("\"/tmp/a b\" c"));
    // With two items left, positions 0 and 3 are both out of range and must change nothing.
    list.RemoveItem(0);
    list.RemoveItem(3);
    QCOMPARE(list.Count(), 2);
    list.RemoveItem(2);
    QCOMPARE(list.Items(), QStringList{"/tmp/a b"});
}

void TestArgumentList::separatorAndQuotes()
{
    ArgumentList list = listOf({"a b", "c"});
    // The marks are set after the items were added and must still take effect in the joined text.
    // Only "a b" needs quoting, so c stays bare.
    list.SetSeparator(QStringLiteral(" , "));
    list.SetQuoteStart(QStringLiteral("<"));
    list.SetQuoteEnd(QStringLiteral(">"));
    QCOMPARE(list.JoinedText(), QStringLiteral("<a b> , c"));
}

void TestArgumentList::emptyArrayTest()
{
    QVERIFY(EmptyArray::IsArrayEmpty(QList<bool>()));
    // One element that is false still counts as content: emptiness depends on the number of
    // elements, not on their values.
    QVERIFY(!EmptyArray::IsArrayEmpty(QList<bool>(1, false)));
    QList<bool> discarded(3, true);
    discarded = QList<bool>();
    QVERIFY(EmptyArray::IsArrayEmpty(discarded));
}

// This main creates a QCoreApplication, so the tests need no display. The moc output has to be
// included below because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestArgumentList)
#include "test_argumentlist.moc"
