// Ending a step's process group: SIGTERM, SIGCONT for a stopped group,
// SIGKILL after the grace time, and the report that the group is gone,
// all without blocking the event loop.
#include "core/run/childprocess.h"
#include "core/run/groupstopper.h"
#include "processprobe.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>

using namespace ProcessProbe;

namespace {

const int TimeoutMs = 30000;

} // namespace

class TestGroupStopper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsTheGroupGone_data();
    void reportsTheGroupGone();
    void defaultGraceTimeCanBeSet();
};

void TestGroupStopper::reportsTheGroupGone_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("stopFirst"); // SIGSTOP the group before stopping it
    QTest::addColumn<int>("graceMs");
    QTest::addColumn<bool>("killed"); // gone only after the grace time
    QTest::newRow("ends at SIGTERM")
        << QStringList{"chain", "3", "1000000"} << false << 20000 << false;
    // A stopped member acts on SIGTERM only once it is continued.
    QTest::newRow("stopped group")
        << QStringList{"chain", "2", "1000000"} << true << 20000 << false;
    QTest::newRow("ignores SIGTERM")
        << QStringList{"ignore-term", "chain", "2", "1000000"} << false << 100 << true;
}

void TestGroupStopper::reportsTheGroupGone()
{
    QFETCH(QStringList, commands);
    QFETCH(bool, stopFirst);
    QFETCH(int, graceMs);
    QFETCH(bool, killed);
    ChildProcess process;
    QByteArray output;
    connect(&process, &ChildProcess::outputReady, this,
            [&output](const QByteArray &bytes) { output += bytes; });
    QVERIFY(process.start(QStringList{QStringLiteral(KESTRUNE_TEST_CHILD)} + commands).started());
    const int members = commands.at(commands.indexOf(QStringLiteral("chain")) + 1).toInt();
    QTRY_COMPARE_WITH_TIMEOUT(pidsAfter(output, QStringLiteral("chain-pid")).size(), members,
                              TimeoutMs);
    const QList<qint64> pids = pidsAfter(output, QStringLiteral("chain-pid"));
    const pid_t group = pid_t(process.processId());
    if (stopFirst) {
        ::kill(-group, SIGSTOP);
        for (qint64 pid : pids)
            QTRY_COMPARE_WITH_TIMEOUT(processState(pid), QStringLiteral("T"), TimeoutMs);
    }
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(5);

    auto *stopper = new GroupStopper(group, graceMs);
    QSignalSpy grace(stopper, &GroupStopper::graceEnded);
    QSignalSpy gone(stopper, &GroupStopper::groupGone);
    QVERIFY(gone.wait(TimeoutMs));
    QCOMPARE(gone.first().first().value<pid_t>(), group);
    QCOMPARE(grace.size(), killed ? 1 : 0);
    QVERIFY(std::none_of(pids.cbegin(), pids.cend(), isAlive));
    if (killed) // the event loop ran while the group was watched
        QVERIFY(ticks >= 5);
    QTRY_COMPARE_WITH_TIMEOUT(int(process.isRunning()), 0, TimeoutMs);
}

void TestGroupStopper::defaultGraceTimeCanBeSet()
{
    QCOMPARE(GroupStopper::defaultGraceMs(), GroupStopper::DefaultGraceMs);
    GroupStopper::setDefaultGraceMs(50);
    QCOMPARE(GroupStopper::defaultGraceMs(), 50);
    GroupStopper::setDefaultGraceMs(-1);
    QCOMPARE(GroupStopper::defaultGraceMs(), GroupStopper::DefaultGraceMs);
}

QTEST_GUILESS_MAIN(TestGroupStopper)
#include "test_groupstopper.moc"
