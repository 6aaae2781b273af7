// The run sequence that both front ends drive: the order of its banners,
// output and status reports, its summary, and stopping.
#include "core/run/runengine.h"
#include "core/run/runlist.h"
#include "processprobe.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Upper bound for one wait on a signal or condition. A wait ends as soon as its signal arrives, so
// a passing test never spends this time; it only turns a hang into a failure.
const int RunTimeoutMs = 30000;

// Replaces the word "child" with the helper's path wherever it stands in the list, not just in
// first place, so the tables below stay readable. Recorder::shortened does the reverse for the
// log.
ArgumentList entry(const QStringList &items)
{
    ArgumentList line = RunList::newCommandLine();
    for (const QString &item : items)
        line.AddItem(item == QLatin1String("child") ? QStringLiteral(KESTRUNE_TEST_CHILD) : item);
    return line;
}

// StillRunning is a real outcome here, not an error: a step also ends when its child closes the
// output but lives on.
QString outcomeText(const ChildOutcome &outcome)
{
    switch (outcome.end) {
    case ChildOutcome::End::Exited:
        return QStringLiteral("exit ") + QString::number(outcome.exitCode);
    case ChildOutcome::End::Signalled:
        return QStringLiteral("signal ") + QString::number(outcome.signalNumber);
    case ChildOutcome::End::StillRunning:
        break;
    }
    return QStringLiteral("still running");
}

// Everything a sequence reports, in order, with the helper's path shortened.
struct Recorder
{
    // Construct it before start(), because a run can emit all its signals before start() returns.
    // The connections capture this and name no receiver object, so they last as long as the
    // engine, and no signal may arrive once the recorder is gone.
    explicit Recorder(RunEngine &sequence)
    {
        QObject::connect(&sequence, &RunEngine::echoed,
                         [this](const QString &issue, const QString &status) {
                             log << QStringLiteral("echo ") + shortened(issue) + u'|' + status;
                         });
        // One step's output may arrive in several pieces. They are joined here and logged once at
        // stepEnded, so the expected logs don't depend on how the bytes were split.
        QObject::connect(&sequence, &RunEngine::outputReady,
                         [this](const QByteArray &bytes) { output += bytes; });
        QObject::connect(&sequence, &RunEngine::stepEnded, [this](const ChildOutcome &o) {
            // Logged even when the step printed nothing, which is why the expected logs hold bare
            // "output " entries. Entries without a process, such as "cd" or a program that can't
            // start, log an echo only.
            log << QStringLiteral("output ") + QString::fromUtf8(output);
            output.clear();
            log << QStringLiteral("ended ") + outcomeText(o) + (o.stopped ? " stopped" : "");
        });
        QObject::connect(&sequence, &RunEngine::summarized,
                         [this](const QString &line) { summaryLines << line; });
        QObject::connect(&sequence, &RunEngine::finished, [this](const RunEngine::Summary &s) {
            summary = s;
            // Counted rather than flagged, so that a second finished() in one run shows up as 2.
            ++finishedCount;
        });
    }

    static QString shortened(QString text)
    {
        return text.replace(QStringLiteral(KESTRUNE_TEST_CHILD), QStringLiteral("child"));
    }

    QStringList log;
    QByteArray output;
    QStringList summaryLines;
    RunEngine::Summary summary;
    int finishedCount = 0;
};

} // namespace

// Tests that run steps create their own engine, so no run state passes between them. The working
// directory belongs to the whole process, though, so a test that really changes it has to put it
// back.
class TestRunEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsInOrder_data();
    void reportsInOrder();
    void stepsWithoutProcessEndBeforeStartReturns();
    void directoryChangeHoldsForLaterSteps();
    void stopEndsTheStepAndTheRun();
    void stoppedRunFinishesOnceTheGroupIsGone();
    void startDuringARunIsIgnored();
    void stepModeStartsAProgramOnly();
    void summaryTexts();
};

void TestRunEngine::reportsInOrder_data()
{
    QTest::addColumn<QList<QStringList>>("entries");
    QTest::addColumn<bool>("stopAtFailure");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("failedSteps");
    QTest::addColumn<bool>("endedAtFailure");
    // Failed entries and "cd" count as carried out too; entries after an early end do not.
    QTest::addColumn<int>("steps"); // carried out
    using L = QList<QStringList>;

    // Entries three to six each fail in a different way: no such program, a nonzero exit code, a
    // missing folder and a signal. The last one succeeds, so its output proves that the run went
    // on past them.
    const L mixed{{"cd", "."},
                  {"child", "print", "a"},
                  {"kestrune-no-such-program"},
                  {"child", "exit", "2"},
                  {"cd", "no-such-folder"},
                  {"child", "raise", "15"},
                  {"child", "print", "b"}};
    QTest::newRow("goes on")
        << mixed << false
        << QStringList{"echo cd .|success",
                       "echo child print a|success",
                       "output a",
                       "ended exit 0",
                       "echo kestrune-no-such-program|error: CreateProcess failed (2): No such "
                       "file or directory",
                       "echo child exit 2|success",
                       "output ",
                       "ended exit 2",
                       "echo cd no-such-folder|error: No such file or directory",
                       "echo child raise 15|success",
                       "output ",
                       "ended signal 15",
                       "echo child print b|success",
                       "output b",
                       "ended exit 0"}
        << 4 << false << 7;
    // The third entry is the first to fail, so 3 steps ran, 1 failed, and the other four leave no
    // trace in the log. The closing banner has an empty status, hence the trailing bar.
    QTest::newRow("stops at failure")
        << mixed << true
        << QStringList{"echo cd .|success",
                       "echo child print a|success",
                       "output a",
                       "ended exit 0",
                       "echo kestrune-no-such-program|error: CreateProcess failed (2): No such "
                       "file or directory",
                       "echo Run ended at the first failing step|"}
        << 1 << true << 3;
    // With nothing left to skip, the run simply ends: no closing banner, and endedAtFailure stays
    // false although the step failed.
    QTest::newRow("last entry fails")
        << L{{"child", "exit", "1"}} << true
        << QStringList{"echo child exit 1|success", "output ", "ended exit 1"} << 1 << false << 1;
    QTest::newRow("closed output is no failure")
        << L{{"child", "close-output", "sleep", "400"}} << true
        << QStringList{"echo child close-output sleep 400|success", "output ",
                       "ended still running"}
        << 0 << false << 1;
}

void TestRunEngine::reportsInOrder()
{
    QFETCH(QList<QStringList>, entries);
    QFETCH(bool, stopAtFailure);
    QFETCH(QStringList, log);
    QFETCH(int, failedSteps);
    QFETCH(bool, endedAtFailure);
    QFETCH(int, steps);
    QList<ArgumentList> list;
    for (const QStringList &items : entries)
        list << entry(items);

    RunEngine sequence;
    Recorder recorder(sequence);
    QSignalSpy finished(&sequence, &RunEngine::finished);
    sequence.setStopAtFailure(stopAtFailure);
    sequence.start(list);
    // finished() may already have come inside start(), and then wait() would run into its timeout.
    // The count is therefore checked first.
    QVERIFY(recorder.finishedCount == 1 || finished.wait(RunTimeoutMs));
    QCOMPARE(recorder.finishedCount, 1);
    QVERIFY(!sequence.isRunning());
    QCOMPARE(recorder.log, log);
    QCOMPARE(recorder.summary.failedSteps, failedSteps);
    QCOMPARE(recorder.summary.endedAtFailure, endedAtFailure);
    QCOMPARE(recorder.summary.stopped, false);
    QCOMPARE(recorder.summary.succeeded(), failedSteps == 0);
    QCOMPARE(recorder.summary.steps, steps);
    QCOMPARE(recorder.summaryLines,
             QStringList{RunEngine::summaryLine(recorder.summary)}); // once, before finished()
}

// No event loop runs here: both entries complete inside start(), so a caller must be connected
// beforehand and may find the run over on return.
void TestRunEngine::stepsWithoutProcessEndBeforeStartReturns()
{
    RunEngine sequence;
    Recorder recorder(sequence);
    sequence.start({entry({"cd", "."}), entry({"kestrune-no-such-program"})});
    QCOMPARE(recorder.finishedCount, 1);
    QCOMPARE(recorder.summary.failedSteps, 1);
    QVERIFY(!sequence.isRunning());
}

void TestRunEngine::directoryChangeHoldsForLaterSteps()
{
    const QString before = QDir::currentPath();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A process's working directory is normally reported with symbolic links resolved, so the
    // expected path needs the same form.
    const QString target = QDir(folder.path()).canonicalPath();
    RunEngine sequence;
    Recorder recorder(sequence);
    QSignalSpy finished(&sequence, &RunEngine::finished);
    sequence.start({entry({"cd", target}), entry({"child", "cwd"})});
    QVERIFY(finished.wait(RunTimeoutMs));
    // Restored before the comparison, since a failing QCOMPARE leaves the function at once.
    QDir::setCurrent(before);
    // Index 2 follows the two echoes, for "cd" and for the child; "cd" adds no output entry.
    QCOMPARE(recorder.log.at(2), QStringLiteral("output ") + target + u'\n');
}

void TestRunEngine::stopEndsTheStepAndTheRun()
{
    RunEngine sequence;
    Recorder recorder(sequence);
    QSignalSpy finished(&sequence, &RunEngine::finished);
    QSignalSpy output(&sequence, &RunEngine::outputReady);
    sequence.start(
        {entry({"child", "print", "up", "sleep", "600000"}), entry({"child", "print", "never"})});
    // Stopping only after the first output makes sure that the child is up and that "up" belongs
    // to the log.
    QVERIFY(output.wait(RunTimeoutMs));
    QVERIFY(sequence.processId() > 0);
    sequence.stop();
    QVERIFY(finished.wait(RunTimeoutMs));
    QCOMPARE(recorder.log,
             (QStringList{"echo child print up sleep 600000|success", "output up",
                          "ended signal 15 stopped", "echo Run stopped|stopped by the user"}));
    QVERIFY(recorder.summary.stopped);
    QVERIFY(!recorder.summary.succeeded());
    QCOMPARE(sequence.processId(), 0);
}

void TestRunEngine::startDuringARunIsIgnored()
{
    RunEngine sequence;
    Recorder recorder(sequence);
    QSignalSpy finished(&sequence, &RunEngine::finished);
    QVERIFY(sequence.start({entry({"child", "sleep", "200"})}));
    // The refusal is reported by the return value alone: no echo, no second finished(), and the
    // first step ends normally.
    QVERIFY(!sequence.start({entry({"child", "print", "second"})}));
    QVERIFY(finished.wait(RunTimeoutMs));
    QCOMPARE(recorder.log,
             (QStringList{"echo child sleep 200|success", "output ", "ended exit 0"}));
    QCOMPARE(finished.count(), 1);
}

// A member that ignores SIGTERM and closed the output lets the step end at
// once; the run is over only when the SIGKILL after the grace time has
// ended it too.
void TestRunEngine::stoppedRunFinishesOnceTheGroupIsGone()
{
    RunEngine sequence;
    // The time between SIGTERM and SIGKILL. The checks made right after stepEnded must fit into
    // it, while the quiet member is still alive.
    sequence.setGraceMs(150);
    Recorder recorder(sequence);
    QSignalSpy finished(&sequence, &RunEngine::finished);
    QSignalSpy ended(&sequence, &RunEngine::stepEnded);
    QByteArray output;
    connect(&sequence, &RunEngine::outputReady, this,
            [&output](const QByteArray &bytes) { output += bytes; });
    sequence.start({entry({"child", "quiet", "600000", "hold"})});
    // Two processes write these lines, so their order isn't fixed; both must be there before the
    // stop.
    QTRY_VERIFY_WITH_TIMEOUT(output.contains("held-pid=") && output.contains("quiet-pid="),
                             RunTimeoutMs);
    const QList<qint64> quiet = ProcessProbe::pidsAfter(output, QStringLiteral("quiet-pid"));
    QCOMPARE(quiet.size(), 1);
    sequence.stop();
    QVERIFY(sequence.isStopping());
    QVERIFY(ended.wait(RunTimeoutMs));
    QVERIFY(ProcessProbe::isAlive(quiet.first()));
    QCOMPARE(finished.size(), 0);
    QVERIFY(sequence.isRunning());
    QVERIFY(finished.wait(RunTimeoutMs));
    QVERIFY(!ProcessProbe::isAlive(quiet.first()));
    QVERIFY(recorder.summary.stopped);
    QVERIFY(!sequence.isRunning());
}

// Execute's single command line: "cd" is a program name there, and no
// closing banner or summary follows.
void TestRunEngine::stepModeStartsAProgramOnly()
{
    RunEngine sequence;
    Recorder recorder(sequence);
    ArgumentList cd = entry({"cd", "/"});
    // True means that the step was accepted, not that the program started. The second argument is
    // the text echoed in place of the command line.
    QVERIFY(sequence.startStep(cd, QStringLiteral("cd as typed")));
    // finished() still comes, before startStep() returns, even though no summary line does.
    QCOMPARE(recorder.finishedCount, 1);
    QCOMPARE(
        recorder.log,
        QStringList{"echo cd as typed|error: CreateProcess failed (2): No such file or directory"});
    QVERIFY(recorder.summaryLines.isEmpty());
    QVERIFY(QDir::currentPath() != QStringLiteral("/"));
}

void TestRunEngine::summaryTexts()
{
    RunEngine::Summary summary;
    summary.steps = 1;
    summary.durationMs = 1234;
    // 1234 ms is shown as 1.23 s, and a single step takes the singular.
    QCOMPARE(RunEngine::summaryLine(summary),
             QStringLiteral("# run ended after 1.23 s: 1 step ran, 0 failed"));
    QCOMPARE(RunEngine::outcomeCaption(summary), QStringLiteral("1 step, 0 failed"));
    summary.steps = 12;
    summary.failedSteps = 2;
    summary.stopped = true;
    summary.durationMs = 60000;
    // A full minute stays in seconds. The line doesn't tell that the run was stopped; only the
    // caption below does.
    QCOMPARE(RunEngine::summaryLine(summary),
             QStringLiteral("# run ended after 60.00 s: 12 steps ran, 2 failed"));
    QCOMPARE(RunEngine::outcomeCaption(summary), QStringLiteral("12 steps, 2 failed, stopped"));
}

// Needs no display, but provides the application object whose event loop the waits rely on.
QTEST_GUILESS_MAIN(TestRunEngine)
#include "test_runengine.moc"
