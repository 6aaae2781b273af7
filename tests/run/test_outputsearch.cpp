// Finding every match in the shown text of an OutputBuffer, a slice at a
// time, while the buffer grows.

#include "core/run/outputsearch.h"

#include <QTest>

using Matches = QList<QList<int>>; // line, column, length

namespace {

// Copies the matches into nested lists of numbers, so that a test can compare them in one go with
// the lists written in its rows.
Matches all(const OutputSearch &search)
{
    Matches found;
    for (qsizetype i = 0; i < search.count(); ++i) {
        const OutputSearch::Match &m = search.at(i);
        found.append({int(m.line), int(m.column), int(m.length)});
    }
    return found;
}

// Steps until step() reports that nothing is left. The loop has no limit of its own, so a search
// that never completes would hang here.
void finish(OutputSearch &search)
{
    while (!search.step(1000)) {
    }
}

} // namespace

// The tests share one pattern: start() sets the expression, step() is called until it returns
// true, and then the matches are read by index, in order of line and column. The search refers to
// the buffer, so the buffer is declared first and outlives it.
class TestOutputSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void finds_data();
    void finds();
    void growingOutput_data();
    void growingOutput();
    void badExpression();
    void expressionAtTheMatchLimit();
    void newSearchDropsTheOldAnswers();
    void slicesEndTheSame();
};

void TestOutputSearch::finds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<Matches>("matches");

    // The third line begins with a two-byte ä. Columns count characters, so its "error" lies at
    // column 2 and not at 3.
    const QByteArray log = "a.c:1: error: x\nb.c:2: Error: y\n\xc3\xa4 error\nERROR error\n";
    QTest::newRow("case-sensitive literal")
        << log << u"error"_qs << true << false << Matches{{0, 7, 5}, {2, 2, 5}, {3, 6, 5}};
    QTest::newRow("any case") << log << u"error"_qs << false << false
                              << Matches{{0, 7, 5}, {1, 7, 5}, {2, 2, 5}, {3, 0, 5}, {3, 6, 5}};
    QTest::newRow("expression") << log << u"[a-z]\\.c:\\d"_qs << true << true
                                << Matches{{0, 0, 5}, {1, 0, 5}};
    QTest::newRow("expression, any case")
        << log << u"^E\\w+"_qs << false << true << Matches{{3, 0, 5}};
    // The search goes on behind the end of a match, so the "aa" at column 1 is not reported.
    QTest::newRow("no overlap") << QByteArray("aaaa") << u"aa"_qs << true << false
                                << Matches{{0, 0, 2}, {0, 2, 2}};
    QTest::newRow("shown text, not bytes")
        << QByteArray("\x1b[31mer\x1b[mror\nerr\rwarn\nerror 10%\rerror 100%\n") << u"error"_qs
        << true << false << Matches{{0, 0, 5}, {2, 0, 5}};
    // The character before the x takes two UTF-16 units, so the x is at column 2.
    QTest::newRow("after a 4-byte char")
        << QByteArray("\xf0\x9f\x98\x80x\n") << u"x"_qs << true << false << Matches{{0, 2, 1}};
    QTest::newRow("open last line")
        << QByteArray("x\nabc x") << u"x"_qs << true << false << Matches{{0, 0, 1}, {1, 4, 1}};
    // An empty pattern matches nowhere rather than everywhere, and the search still completes.
    QTest::newRow("empty pattern") << log << QString() << true << false << Matches{};
}

void TestOutputSearch::finds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, pattern);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, regex);
    QFETCH(Matches, matches);
    // Chunks of a few bytes put matches across chunk borders.
    for (const qsizetype chunk : {OutputBuffer::DefaultChunkBytes, qsizetype(3), qsizetype(4)}) {
        OutputBuffer buffer(chunk);
        buffer.append(bytes);
        OutputSearch search(buffer);
        search.start({pattern, caseSensitive, regex});
        finish(search);
        QVERIFY(search.isComplete());
        QCOMPARE(all(search), matches);
    }
}

void TestOutputSearch::growingOutput_data()
{
    QTest::addColumn<bool>("regex");
    QTest::newRow("literal") << false;
    QTest::newRow("expression, on its own thread") << true;
}

// Lines that arrive later are searched; the open line again when it grows.
void TestOutputSearch::growingOutput()
{
    QFETCH(bool, regex);
    OutputBuffer buffer(5);
    OutputSearch search(buffer);
    // The buffer is still empty, so this search completes at once with nothing found; the appends
    // below must open it again.
    search.start({u"needle"_qs, true, regex});
    finish(search);
    QCOMPARE(search.count(), 0);
    for (const QByteArray &piece : {QByteArray("hay nee"), QByteArray("dle hay\nneedle"),
                                    QByteArray(" needle\n"), QByteArray("x")}) {
        buffer.append(piece);
        search.noteAppended();
        QVERIFY(!search.isComplete());
        finish(search);
    }
    QCOMPARE(all(search), (Matches{{0, 4, 6}, {1, 0, 6}, {1, 7, 6}}));
    // The matches lie at (0, 4), (1, 0) and (1, 7); from (1, 1) on, the next one is the third,
    // index 2.
    QCOMPARE(search.indexAtOrAfter({1, 1}), 2);
    QCOMPARE(search.matchesOfLine(1), (std::pair<qsizetype, qsizetype>(1, 2)));
}

void TestOutputSearch::badExpression()
{
    OutputBuffer buffer;
    buffer.append("abc\n");
    OutputSearch search(buffer);
    search.start({u"a("_qs, true, true});
    QVERIFY(!search.isValid());
    QVERIFY(!search.errorString().isEmpty());
    // With an invalid expression the first step already reports the end, so a loop like finish()
    // stops.
    QVERIFY(search.step(10));
    QCOMPARE(search.count(), 0);
}

// A line on which PCRE2 gives up (its match limit, after much
// back-tracking) is named; the other lines are searched as usual.
void TestOutputSearch::expressionAtTheMatchLimit()
{
    OutputBuffer buffer;
    // The nested repeat can divide thirty a's in a huge number of ways, and the b keeps each of
    // them from reaching the end of the line.
    const QByteArray hopeless = QByteArray(30, 'a') + "b\n";
    buffer.append(QByteArray("ok aaa\n" + hopeless + "x aa\n" + hopeless));
    OutputSearch search(buffer);
    search.start({u"(a+)+$"_qs, true, true});
    QCOMPARE(search.limitLine(), -1);
    // A step never waits for the slow lines: they are searched elsewhere.
    QVERIFY(!search.step(0));
    finish(search);
    QCOMPARE(all(search), (Matches{{0, 3, 3}, {2, 2, 2}}));
    QCOMPARE(search.limitLine(), 1);
    // Starting over forgets it.
    search.start({u"x"_qs, true, true});
    finish(search);
    QCOMPARE(search.limitLine(), -1);
    QCOMPARE(search.count(), 1);
}

// Answers to a search that was replaced, or to a buffer that was cleared,
// never reach the new one.
void TestOutputSearch::newSearchDropsTheOldAnswers()
{
    OutputBuffer buffer;
    QByteArray log;
    for (int i = 0; i < 20000; ++i)
        log += (i % 2 ? "alpha " : "beta ") + QByteArray::number(i) + '\n';
    buffer.append(log);
    OutputSearch search(buffer);
    search.start({u"alpha"_qs, true, true});
    // Gets the first search under way without finishing it here, so that its answers may still be
    // due when the next start() replaces it.
    search.step(0);
    search.start({u"beta \\d+"_qs, true, true});
    search.step(0);
    finish(search);
    QCOMPARE(search.count(), 10000);
    QCOMPARE(search.at(0).line, 0);
    QCOMPARE(search.at(9999).line, 19998);
    buffer.clear();
    buffer.append("beta 1\n");
    // restart() searches again with the expression already set, here on the new content; the one
    // match shows that the 10000 old ones are gone.
    search.restart();
    finish(search);
    QCOMPARE(all(search), (Matches{{0, 0, 6}}));
}

// A search cut into many slices finds what one pass finds.
void TestOutputSearch::slicesEndTheSame()
{
    OutputBuffer buffer(1 << 12); // chunks of 4 KiB: many chunk borders
    QByteArray log;
    for (int i = 0; i < 400000; ++i)
        log += "line " + QByteArray::number(i) + (i % 7 ? " ok\n" : " warning: w\n");
    buffer.append(log);
    for (const bool caseSensitive : {true, false}) {
        OutputSearch search(buffer);
        search.start({u"warning"_qs, caseSensitive, false});
        int unfinished = 0;
        // Counts the steps that returned before the end. At least one must, or the test would not
        // have cut the search at all.
        while (!search.step(0))
            ++unfinished;
        QVERIFY(unfinished > 0);
        QCOMPARE(search.count(), (400000 + 6) / 7);
        QCOMPARE(search.at(1).line, 7);
        QCOMPARE(search.at(1).column, 7);
    }
}

QTEST_GUILESS_MAIN(TestOutputSearch)
#include "test_outputsearch.moc"
