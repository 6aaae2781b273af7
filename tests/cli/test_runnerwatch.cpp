// kestrune-run --watch as a user leaves it running beside an editor: one run
// at the start, one more after a burst of saves, none for the run's own
// products, hidden or ignored files, and an end on Ctrl+C.

#include "testproject.h"
#include "watchedrunner.h"

#include <QDir>
#include <QTest>

#include <memory>

class TestRunnerWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rerunsOnceAfterABurst();
    void leavesOutOwnProductsHiddenAndIgnored_data();
    void leavesOutOwnProductsHiddenAndIgnored();

private:
    int runs() const { return m_watch->runs(); }
    bool waitForRuns(int count);

    std::unique_ptr<WatchedRunner> m_watch;
};

bool TestRunnerWatch::waitForRuns(int count)
{
    return QTest::qWaitFor([&] { return runs() >= count; }, 20000) && runs() == count;
}

void TestRunnerWatch::init()
{
    m_watch = std::make_unique<WatchedRunner>();
    QVERIFY(m_watch->isValid());
    QVERIFY(m_watch->touch(QStringLiteral("src/main.c")));
    QVERIFY(m_watch->touch(QStringLiteral("build/keep")));
    TestProject project;
    // The run writes into the watched tree, as a build does.
    project.compiler(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("date +%N > build/product.o; echo built")});
    QVERIFY(m_watch->start(project, {QStringLiteral("--watch-ignore"), QStringLiteral("*.tmp")}));
    QVERIFY2(waitForRuns(1), m_watch->output().constData());
    // Changes count from the moment it says that it watches.
    QVERIFY(
        QTest::qWaitFor([&] { return m_watch->errors().contains("folders for changes"); }, 20000));
}

void TestRunnerWatch::cleanup()
{
    m_watch.reset();
}

void TestRunnerWatch::rerunsOnceAfterABurst()
{
    // The run's own product did not start another run.
    QTest::qWait(800);
    QCOMPARE(runs(), 1);
    // Saved five times in a row, with no pause that a busy machine could
    // stretch past the quiet time.
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_watch->touch(QStringLiteral("src/main.c"), QByteArray::number(i)));
    QVERIFY2(waitForRuns(2), m_watch->output().constData());
    QTest::qWait(800);
    QCOMPARE(runs(), 2);
    QVERIFY(m_watch->endWithCtrlC());
}

void TestRunnerWatch::leavesOutOwnProductsHiddenAndIgnored_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("runsAfter");
    QTest::newRow("a source") << "src/util.c" << 2;
    QTest::newRow("a new folder's file") << "src/new/deep.c" << 2;
    QTest::newRow("hidden folder") << ".git/index" << 1;
    QTest::newRow("hidden file") << "src/.main.c.swp" << 1;
    QTest::newRow("ignored by glob") << "src/x.tmp" << 1;
}

void TestRunnerWatch::leavesOutOwnProductsHiddenAndIgnored()
{
    QFETCH(QString, file);
    QFETCH(int, runsAfter);
    if (file.contains(QLatin1String("new/"))) {
        QVERIFY(QDir().mkpath(m_watch->filePath(QStringLiteral("src/new"))));
        QTest::qWait(100);
    }
    QVERIFY(m_watch->touch(file));
    QTest::qWait(1200);
    QCOMPARE(runs(), runsAfter);
}

QTEST_GUILESS_MAIN(TestRunnerWatch)
#include "test_runnerwatch.moc"
