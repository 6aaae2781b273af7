/*
 * Starts short-lived children directly through the spawner and checks that a watcher collects
 * their exit status and leaves no zombie behind. The process state serves as the witness: "Z" is a
 * child that has ended but is not reaped, an empty text a pid that is gone.
 */
#include "core/run/exitwatcher.h"
#include "core/run/spawner.h"
#include "processprobe.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int TimeoutMs = 30000;

// Starts the test helper with its input and output on /dev/null.
pid_t startHelper(const QStringList &commands)
{
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const Spawner::Result result =
        Spawner::start(QStringList{QStringLiteral(KESTRUNE_TEST_CHILD)} + commands, null, null);
    ::close(null);
    // Returns 0 for a failed start, which callers rule out before they watch the pid.
    return result.error == 0 ? result.pid : 0;
}

} // namespace

class TestExitWatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endedBeforeWatching();
    void exitIsReported();
    void pollingReapsToo();
    void detachedWatcherReapsAndGoes();
};

void TestExitWatcher::endedBeforeWatching()
{
    const pid_t pid = startHelper({"exit", "5"});
    QVERIFY(pid > 0);
    // Waits for the zombie, so that the watcher meets a child that has already ended and has to
    // reap it while being constructed.
    QTRY_COMPARE_WITH_TIMEOUT(ProcessProbe::processState(pid), QStringLiteral("Z"), TimeoutMs);
    ExitWatcher watcher(pid);
    QVERIFY(watcher.isReaped());
    QCOMPARE(WEXITSTATUS(watcher.waitStatus()), 5);
    QCOMPARE(ProcessProbe::processState(pid), QString());
}

void TestExitWatcher::exitIsReported()
{
    const pid_t pid = startHelper({"sleep", "200", "exit", "3"});
    QVERIFY(pid > 0);
    ExitWatcher watcher(pid);
    // The exit is reported from the event loop, so a spy attached after the construction misses
    // nothing.
    QSignalSpy exited(&watcher, &ExitWatcher::exited);
    QVERIFY(!watcher.isReaped());
    QVERIFY(exited.wait(TimeoutMs));
    QVERIFY(watcher.isReaped());
    QCOMPARE(WEXITSTATUS(exited.first().first().toInt()), 3);
    QCOMPARE(ProcessProbe::processState(pid), QString());
}

// Where no pidfd can be had the watcher polls, and still reaps the child.
void TestExitWatcher::pollingReapsToo()
{
    const pid_t pid = startHelper({"sleep", "200", "raise", "15"});
    QVERIFY(pid > 0);
    const int descriptors = ProcessProbe::openDescriptorCount();
    ExitWatcher watcher(pid, nullptr, ExitWatcher::Method::Polling);
    // An unchanged count shows that polling opened no pidfd.
    QCOMPARE(ProcessProbe::openDescriptorCount(), descriptors);
    QSignalSpy exited(&watcher, &ExitWatcher::exited);
    QVERIFY(exited.wait(TimeoutMs));
    QVERIFY(WIFSIGNALED(exited.first().first().toInt()));
    QCOMPARE(WTERMSIG(exited.first().first().toInt()), 15);
    QCOMPARE(ProcessProbe::processState(pid), QString());
}

void TestExitWatcher::detachedWatcherReapsAndGoes()
{
    const pid_t pid = startHelper({"sleep", "200"});
    QVERIFY(pid > 0);
    QPointer<ExitWatcher> watcher = new ExitWatcher(pid);
    watcher->detach();
    // The QPointer becomes null once the detached watcher has deleted itself; the test never
    // deletes it.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.isNull(), TimeoutMs);
    QCOMPARE(ProcessProbe::processState(pid), QString());
}

QTEST_GUILESS_MAIN(TestExitWatcher)
#include "test_exitwatcher.moc"
