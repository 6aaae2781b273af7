// kestrune-run --watch --restart: a change during a run that the run did not
// make stops the running step (its whole process group) and starts the run
// again; the run's own products, new, hidden and ignored files do not; a step
// that writes into the watched folder restarts it at most once; Ctrl+C ends
// it all with the usual status.

#include "processprobe.h"
#include "runnerprocess.h"
#include "testproject.h"
#include "watchedrunner.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>
#include <memory>

class TestRunnerRestart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void changeDuringALongStep_data();
    void changeDuringALongStep();
    void stepWritingIntoTheFolderRestartsAtMostOnce_data();
    void stepWritingIntoTheFolderRestartsAtMostOnce();

private:
    int runs() const { return m_watch->runs(); }
    QList<qint64> heldPids() const
    {
        return ProcessProbe::pidsAfter(m_watch->output(), QStringLiteral("held-pid"));
    }
    bool startWatching(const TestProject &project);

    std::unique_ptr<WatchedRunner> m_watch;
};

void TestRunnerRestart::init()
{
    m_watch = std::make_unique<WatchedRunner>();
    QVERIFY(m_watch->isValid());
    for (const char *file : {"src/main.c", "src/x.tmp", "src/.main.c.swp", "build/keep"})
        QVERIFY(m_watch->touch(QString::fromLatin1(file)));
}

void TestRunnerRestart::cleanup()
{
    // A held step of a failed test must not outlive it.
    const QList<qint64> held = heldPids();
    m_watch.reset();
    for (qint64 pid : held) {
        if (ProcessProbe::isAlive(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
}

bool TestRunnerRestart::startWatching(const TestProject &project)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRUNE_STOP_GRACE_MS"), QStringLiteral("500"));
    return m_watch->start(
        project,
        {QStringLiteral("--restart"), QStringLiteral("--watch-ignore"), QStringLiteral("*.tmp")},
        environment);
}

void TestRunnerRestart::changeDuringALongStep_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("restarts");
    QTest::newRow("a source") << "src/main.c" << true;
    QTest::newRow("a file of a new folder") << "src/new/deep.c" << false;
    QTest::newRow("a new file") << "src/util.c" << false;
    QTest::newRow("hidden file") << "src/.main.c.swp" << false;
    QTest::newRow("ignored by glob") << "src/x.tmp" << false;
}

void TestRunnerRestart::changeDuringALongStep()
{
    QFETCH(QString, file);
    QFETCH(bool, restarts);
    TestProject project;
    // The step holds until it is stopped.
    project.compiler(RunnerProcess::child(), {QStringLiteral("hold")});
    QVERIFY(startWatching(project));
    QVERIFY2(QTest::qWaitFor([&] { return heldPids().size() == 1; }, 20000),
             m_watch->output().constData());
    const qint64 first = heldPids().constFirst();
    QVERIFY(m_watch->touch(file));
    if (restarts) {
        QVERIFY2(QTest::qWaitFor([&] { return heldPids().size() == 2; }, 20000),
                 m_watch->output().constData());
        // The first step was stopped as Ctrl+C stops one: it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessProbe::isAlive(first), 10000);
        const QByteArray shown = QDir::toNativeSeparators(m_watch->filePath(file)).toUtf8();
        QVERIFY2(
            m_watch->output().contains(QByteArray("stopped to restart: " + shown + " changed")),
            m_watch->output().constData());
        QVERIFY2(m_watch->errors().contains(QByteArray("changed during the run: " + shown)),
                 m_watch->errors().constData());
        QCOMPARE(runs(), 1);
    } else {
        QTest::qWait(1200);
        QCOMPARE(heldPids().size(), 1);
        QVERIFY(ProcessProbe::isAlive(first));
        QCOMPARE(runs(), 0);
    }
    const qint64 last = heldPids().constLast();
    QVERIFY(m_watch->endWithCtrlC());
    QTRY_VERIFY_WITH_TIMEOUT(!ProcessProbe::isAlive(last), 10000);
    QCOMPARE(heldPids().size(), restarts ? 2 : 1);
}

void TestRunnerRestart::stepWritingIntoTheFolderRestartsAtMostOnce_data()
{
    QTest::addColumn<QString>("writing");
    QTest::addColumn<bool>("productBefore");
    QTest::addColumn<int>("runsAtFirst");
    // A product the run makes anew is its own from the start; one left from
    // before is taken for a source once, and is a product from then on.
    const QString overwrite = QStringLiteral("date +%N > build/product.o");
    const QString remake = QStringLiteral("rm -f build/product.o; date +%N > build/product.o");
    QTest::newRow("made by the run") << overwrite << false << 1;
    QTest::newRow("left from before") << overwrite << true << 2;
    QTest::newRow("removed and made again") << remake << true << 2;
}

void TestRunnerRestart::stepWritingIntoTheFolderRestartsAtMostOnce()
{
    QFETCH(QString, writing);
    QFETCH(bool, productBefore);
    QFETCH(int, runsAtFirst);
    if (productBefore)
        QVERIFY(m_watch->touch(QStringLiteral("build/product.o")));
    TestProject project;
    // The step goes on after writing, so that a restart stops it midway.
    project.compiler(QStringLiteral("sh"),
                     {QStringLiteral("-c"), writing + QStringLiteral("; sleep 0.4; echo built")});
    QVERIFY(startWatching(project));
    QVERIFY2(QTest::qWaitFor([&] { return runs() >= runsAtFirst; }, 20000),
             m_watch->output().constData());
    QTest::qWait(1500);
    QCOMPARE(runs(), runsAtFirst);
    QCOMPARE(int(m_watch->output().count("built\n")), 1);
    // A source saved between runs runs it once more, without a restart.
    QVERIFY(m_watch->touch(QStringLiteral("src/main.c"), "int main;\n"));
    QVERIFY2(QTest::qWaitFor([&] { return runs() >= runsAtFirst + 1; }, 20000),
             m_watch->output().constData());
    QTest::qWait(1500);
    QCOMPARE(runs(), runsAtFirst + 1);
    QCOMPARE(int(m_watch->output().count("built\n")), 2);
    QCOMPARE(int(m_watch->output().count("stopped to restart")), runsAtFirst - 1);
    QVERIFY(m_watch->endWithCtrlC());
}

QTEST_GUILESS_MAIN(TestRunnerRestart)
#include "test_runnerrestart.moc"
