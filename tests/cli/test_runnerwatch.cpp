// kestrune-run --watch as a user leaves it running beside an editor: one run
// at the start, one more after a burst of saves, none for the run's own
// products, hidden or ignored files, and an end on Ctrl+C.

#include "runnerprocess.h"
#include "testproject.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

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
    int runs() const { return int(m_output.count("# run ended after")); }
    bool waitForRuns(int count);
    bool touch(const QString &relative, const QByteArray &text = "x\n");

    QTemporaryDir *m_dir = nullptr;
    QProcess *m_runner = nullptr;
    QByteArray m_output;
    QByteArray m_errors;
};

bool TestRunnerWatch::touch(const QString &relative, const QByteArray &text)
{
    const QString path = m_dir->filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool TestRunnerWatch::waitForRuns(int count)
{
    return QTest::qWaitFor([&] { return runs() >= count; }, 20000) && runs() == count;
}

void TestRunnerWatch::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    QVERIFY(touch(QStringLiteral("src/main.c")));
    QVERIFY(touch(QStringLiteral("build/keep")));
    TestProject project;
    // The run writes into the watched tree, as a build does.
    project.compiler(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("date +%N > build/product.o; echo built")});
    const QString path = m_dir->filePath(QStringLiteral("watch.kst"));
    QVERIFY(project.save(path));
    m_runner = new QProcess;
    m_runner->setWorkingDirectory(m_dir->path());
    m_runner->setProcessChannelMode(QProcess::SeparateChannels);
    connect(m_runner, &QProcess::readyReadStandardOutput, this,
            [this] { m_output += m_runner->readAllStandardOutput(); });
    connect(m_runner, &QProcess::readyReadStandardError, this,
            [this] { m_errors += m_runner->readAllStandardError(); });
    m_runner->start(RunnerProcess::runner(),
                    {QStringLiteral("--watch"), QStringLiteral("--watch-ignore"),
                     QStringLiteral("*.tmp"), path});
    QVERIFY(m_runner->waitForStarted());
    QVERIFY2(waitForRuns(1), m_output.constData());
    // Changes count from the moment it says that it watches.
    QVERIFY(QTest::qWaitFor([&] { return m_errors.contains("folders for changes"); }, 20000));
}

void TestRunnerWatch::cleanup()
{
    if (m_runner && m_runner->state() != QProcess::NotRunning) {
        m_runner->kill();
        m_runner->waitForFinished();
    }
    delete m_runner;
    m_runner = nullptr;
    delete m_dir;
    m_dir = nullptr;
    m_output.clear();
    m_errors.clear();
}

void TestRunnerWatch::rerunsOnceAfterABurst()
{
    // The run's own product did not start another run.
    QTest::qWait(800);
    QCOMPARE(runs(), 1);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(touch(QStringLiteral("src/main.c"), QByteArray::number(i)));
        QTest::qWait(30);
    }
    QVERIFY2(waitForRuns(2), m_output.constData());
    QTest::qWait(800);
    QCOMPARE(runs(), 2);
    ::kill(pid_t(m_runner->processId()), SIGINT);
    QVERIFY(m_runner->waitForFinished(10000));
    QCOMPARE(m_runner->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_runner->exitCode(), 130);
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
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("src/new"))));
        QTest::qWait(100);
    }
    QVERIFY(touch(file));
    QTest::qWait(1200);
    QCOMPARE(runs(), runsAfter);
}

QTEST_GUILESS_MAIN(TestRunnerWatch)
#include "test_runnerwatch.moc"
