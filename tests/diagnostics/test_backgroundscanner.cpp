// The scanner that reads on a thread of its own: the same diagnostics as a
// scanner on the caller's thread, in order, steps settled only when all
// their diagnostics are in, and clear() dropping what was still queued.
#include "core/diagnostics/backgroundscanner.h"
#include "core/diagnostics/diagnosticscanner.h"
#include "toolrun.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestBackgroundScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findsWhatTheScannerFindsInOrder();
    void stepEndsAfterItsDiagnostics();
    void eachOfManyStepsEndsAfterItsOwn();
    void clearDropsWhatWasQueued();
    void floodBeyondTheBacklogLimitIsReadWhole();
    void endsWithWorkStillQueued();

private:
    static bool waitUntilCaughtUp(BackgroundScanner &scanner);
    // Many lines of diagnostics, so that the thread is still reading them
    // when the test goes on.
    static QByteArray manyDiagnostics(int count, const QByteArray &file);

    QTemporaryDir m_folder;
    QByteArray m_gccOutput;
};

void TestBackgroundScanner::initTestCase()
{
    QVERIFY(ToolRun::writeFiles(
        m_folder.path(),
        {{"x.c", "#include \"y.h\"\nint main(void)\n{\n  int u;\n  return f(\n}\n"},
         {"y.h", "static int f(int a) { return a }\n"}}));
    const ToolRun::Output output =
        ToolRun::run(m_folder.path(), {QStringLiteral("gcc"), QStringLiteral("-Wall"),
                                       QStringLiteral("-fdiagnostics-color=always"),
                                       QStringLiteral("-c"), QStringLiteral("x.c")});
    QVERIFY(output.ran);
    m_gccOutput = output.bytes;
}

bool TestBackgroundScanner::waitUntilCaughtUp(BackgroundScanner &scanner)
{
    return QTest::qWaitFor([&scanner] { return !scanner.isWorking(); }, 20000);
}

QByteArray TestBackgroundScanner::manyDiagnostics(int count, const QByteArray &file)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += file + ':' + QByteArray::number(i) + ":1: warning: number " +
                QByteArray::number(i) + '\n';
    return text;
}

void TestBackgroundScanner::findsWhatTheScannerFindsInOrder()
{
    DiagnosticScanner direct;
    BackgroundScanner background;
    QSignalSpy grew(&background, &BackgroundScanner::grew);
    direct.skip("# banner\n");
    background.skip("# banner\n");
    direct.beginStep(0, m_folder.path());
    background.beginStep(0, m_folder.path());
    // In pieces that split lines and escapes.
    for (qsizetype i = 0; i < m_gccOutput.size(); i += 5) {
        const QByteArray piece = m_gccOutput.mid(i, 5);
        direct.feed(piece);
        background.feed(piece);
    }
    direct.endStep();
    background.endStep();
    QVERIFY(waitUntilCaughtUp(background));
    QVERIFY(direct.diagnostics().size() >= 3);
    QVERIFY(grew.count() >= 1);
    QCOMPARE(background.diagnostics().size(), direct.diagnostics().size());
    for (size_t i = 0; i < direct.diagnostics().size(); ++i) {
        const Diagnostic &want = direct.diagnostics()[i];
        const Diagnostic &got = background.diagnostics()[i];
        QCOMPARE(ToolRun::compact(got, m_folder.path()), ToolRun::compact(want, m_folder.path()));
        QCOMPARE(got.outputLine, want.outputLine);
        QCOMPARE(got.parent, want.parent);
    }
}

void TestBackgroundScanner::stepEndsAfterItsDiagnostics()
{
    BackgroundScanner background;
    const int count = 20000;
    size_t atStepEnd = 0;
    connect(&background, &BackgroundScanner::stepEnded, this,
            [&] { atStepEnd = background.diagnostics().size(); });
    QSignalSpy caughtUp(&background, &BackgroundScanner::caughtUp);
    background.beginStep(0, m_folder.path());
    background.feed(manyDiagnostics(count, "a.c"));
    background.endStep();
    QVERIFY(background.isWorking());
    QVERIFY(waitUntilCaughtUp(background));
    QCOMPARE(atStepEnd, size_t(count));
    QCOMPARE(background.diagnostics().back().message, QStringLiteral("number 20000"));
    QVERIFY(caughtUp.count() >= 1);
}

// Many short steps handed over and answered together: each step's end is
// told once, after its own diagnostic and before the next step's.
void TestBackgroundScanner::eachOfManyStepsEndsAfterItsOwn()
{
    BackgroundScanner background;
    const int steps = 50;
    std::vector<size_t> atStepEnds;
    connect(&background, &BackgroundScanner::stepEnded, this,
            [&] { atStepEnds.push_back(background.diagnostics().size()); });
    for (int step = 0; step < steps; ++step) {
        background.skip("# banner\n");
        background.beginStep(step, m_folder.path());
        background.feed("s.c:" + QByteArray::number(step + 1) + ":1: error: step\n");
        background.endStep();
    }
    QVERIFY(waitUntilCaughtUp(background));
    QCOMPARE(atStepEnds.size(), size_t(steps));
    for (int step = 0; step < steps; ++step)
        QCOMPARE(atStepEnds[size_t(step)], size_t(step + 1));
    QCOMPARE(background.diagnostics().back().step, steps - 1);
}

// More output than the backlog may hold, given faster than it can be read:
// feed() waits for room instead of queueing it all, and nothing is lost on
// the way (the diagnostic after the flood is on its right line).
void TestBackgroundScanner::floodBeyondTheBacklogLimitIsReadWhole()
{
    BackgroundScanner background;
    background.beginStep(0, m_folder.path());
    const QByteArray block = QByteArray(1023, 'x') + '\n';
    const QByteArray piece = block.repeated(1024); // 1 MiB of lines
    const qsizetype pieces = 2 * BackgroundScanner::BacklogLimit / piece.size();
    qsizetype mostWaiting = 0;
    for (qsizetype i = 0; i < pieces; ++i) {
        background.feed(piece);
        mostWaiting = qMax(mostWaiting, background.backlogBytes());
    }
    QVERIFY2(mostWaiting <= BackgroundScanner::BacklogLimit + piece.size(),
             qPrintable(QString::number(mostWaiting)));
    background.feed("after.c:3:4: error: after the flood\n");
    background.endStep();
    QVERIFY(waitUntilCaughtUp(background));
    QCOMPARE(background.diagnostics().size(), size_t(1));
    QCOMPARE(background.diagnostics()[0].outputLine, pieces * 1024);
}

void TestBackgroundScanner::clearDropsWhatWasQueued()
{
    BackgroundScanner background;
    background.beginStep(0, m_folder.path());
    for (int i = 0; i < 20; ++i)
        background.feed(manyDiagnostics(5000, "old.c"));
    background.endStep();
    // Cleared while the thread is still reading: none of the old output's
    // diagnostics may come back, and line numbers start again at 0.
    background.clear(m_folder.path());
    QVERIFY(background.diagnostics().empty());
    background.beginStep(0, m_folder.path());
    background.feed("new.c:2:3: error: fresh\n");
    background.endStep();
    QVERIFY(waitUntilCaughtUp(background));
    QCOMPARE(background.diagnostics().size(), size_t(1));
    const Diagnostic &d = background.diagnostics()[0];
    QCOMPARE(d.fileText, QStringLiteral("new.c"));
    QCOMPARE(d.outputLine, qsizetype(0));
    QCOMPARE(d.path, m_folder.filePath(QStringLiteral("new.c")));
}

// Destroyed while the thread still has a million lines queued and answers
// on their way back: nothing of it may touch the destroyed object (the
// sanitizer build sees to that), and nothing waits for the queue.
void TestBackgroundScanner::endsWithWorkStillQueued()
{
    auto background = std::make_unique<BackgroundScanner>();
    background->beginStep(0, m_folder.path());
    for (int i = 0; i < 200; ++i)
        background->feed(manyDiagnostics(5000, "late.c"));
    QTest::qWait(20);
    QVERIFY(background->isWorking());
    background.reset();
    QCoreApplication::processEvents();
}

QTEST_GUILESS_MAIN(TestBackgroundScanner)
#include "test_backgroundscanner.moc"
