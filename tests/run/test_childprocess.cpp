/*
 * Runs real child processes through ChildProcess and checks what comes back: output bytes, the way
 * the step ended, and what is left behind in descriptors and processes. The child is a helper
 * program whose arguments are small commands carried out in order, such as print, sleep or exit. A
 * test starts it, lets the event loop run inside a QTRY macro or a wait, and then reads what a
 * Step has gathered from the signals. Tests that change the environment, the current folder or
 * signal handling put it back right after start() and before they check the result, because a
 * failed check leaves the slot at once.
 */
#include "core/run/childprocess.h"
#include "descriptorsqueeze.h"
#include "processprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace ProcessProbe;

namespace {

// An upper limit for a hanging step. The QTRY macros return as soon as their condition holds, so a
// passing test does not wait this long.
const int StepTimeoutMs = 30000;

// Puts the helper's path in front of its commands. With an empty list the helper has nothing to
// do, prints nothing and exits with 0.
QStringList helper(const QStringList &commands)
{
    return QStringList{QStringLiteral(KESTRUNE_TEST_CHILD)} + commands;
}

// What one step delivered.
struct Step
{
    // The lambdas capture this and are connected without a context object, so Qt does not drop
    // them when the Step goes away; the destructor has to. The tests declare the Step after its
    // ChildProcess, so it is destroyed first.
    explicit Step(ChildProcess &process)
    {
        output = QObject::connect(&process, &ChildProcess::outputReady,
                                  [this](const QByteArray &bytes) { bytesRead += bytes; });
        done = QObject::connect(&process, &ChildProcess::finished, [this](const ChildOutcome &o) {
            outcome = o;
            // Counted, not just flagged, so that a second finished signal for one step does not go
            // unnoticed.
            ++finishedCount;
        });
    }
    ~Step()
    {
        QObject::disconnect(output);
        QObject::disconnect(done);
    }
    // A copy would share the connections, and its destructor would cut them off for the original.
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;

    QByteArray bytesRead;
    ChildOutcome outcome;
    int finishedCount = 0;
    QMetaObject::Connection output;
    QMetaObject::Connection done;
};

// Expected output of the helper's bytes command. The period of 251 does not divide power-of-two
// block sizes, so lost or swapped blocks show up: byte 4096 is 80, not 0 as it would be with a
// period of 256.
QByteArray pattern(qsizetype size)
{
    // Left uninitialised because the loop below writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

} // namespace

class TestChildProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void silentChild();
    void smallOutputArrivesWhole();
    void largeOutputArrivesWholeAndInOrder();
    void standardErrorJoinsTheOutput();
    void receiverWithANestedEventLoop();
    void startFailures_data();
    void startFailures();
    void programFoundThroughPath();
    void exitCodes_data();
    void exitCodes();
    void endedBySignal_data();
    void endedBySignal();
    void grandchildKeepsTheStepRunning();
    void closedOutputEndsTheStep();
    void inputIsAtItsEnd();
    void ownProcessGroup();
    void noControllingTerminal();
    void environmentAndDirectory();
    void noExtraDescriptorReachesTheChild();
    void signalsAreResetForTheChild();
    void busyWhileRunning();
    void pipeFailure_data();
    void pipeFailure();
    void stopEndsTheWholeGroup();
    void stopKillsWhatIgnoresTerm();
    void stopEndsTheStepWhenAnOutsiderHoldsTheOutput();
    void waitForFinished();
    void destroyedWhileRunning();
    void manyStepsLeaveNothingBehind();
};

// The plain life of a step without output. Process number and running state must be set once
// start() returns and be cleared again after finished.
void TestChildProcess::silentChild()
{
    ChildProcess process;
    Step step(process);
    QVERIFY(process.start(helper({})).started());
    // No event has been processed since start(), so even a child that has already ended must still
    // count as running here.
    QVERIFY(process.isRunning());
    QVERIFY(process.processId() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QVERIFY(!process.isRunning());
    QCOMPARE(process.processId(), 0);
    QCOMPARE(step.bytesRead, QByteArray());
    QCOMPARE(step.outcome.end, ChildOutcome::End::Exited);
    QCOMPARE(step.outcome.exitCode, 0);
    QVERIFY(!step.outcome.stopped);
}

void TestChildProcess::smallOutputArrivesWhole()
{
    ChildProcess process;
    Step step(process);
    QVERIFY(process.start(helper({"bytes", "100"})).started());
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QCOMPARE(step.bytesRead, pattern(100));
}

void TestChildProcess::largeOutputArrivesWholeAndInOrder()
{
    // 10 MiB is far beyond what a pipe holds on Linux, so the child blocks in its writes until
    // this side has read, and the output arrives in many pieces.
    const qsizetype size = 10 * 1024 * 1024;
    ChildProcess process;
    Step step(process);
    QVERIFY(process.start(helper({"bytes", QString::number(size)})).started());
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    // The size is compared first so that missing output is reported as a number before the
    // contents are checked.
    QCOMPARE(step.bytesRead.size(), size);
    QVERIFY(step.bytesRead == pattern(size));
    QCOMPARE(step.outcome.exitCode, 0);
}

void TestChildProcess::standardErrorJoinsTheOutput()
{
    ChildProcess process;
    Step step(process);
    // The three parts can keep this order only if both streams feed the same pipe; with two pipes,
    // the order of arrival would be open.
    QVERIFY(process.start(helper({"print", "out1 ", "stderr", "err ", "print", "out2"})).started());
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QCOMPARE(step.bytesRead, QByteArray("out1 err out2"));
}

// A receiver that runs an event loop of its own (a message box, say) while
// output goes on: nothing is delivered to it inside that loop, and once it
// returns the rest follows, whole and in order.
void TestChildProcess::receiverWithANestedEventLoop()
{
    ChildProcess process;
    Step step(process);
    int depth = 0;
    int deliveredInside = 0;
    QByteArray seenInside;
    // Step connected first and Qt calls slots in the order of connection, so step.bytesRead
    // already contains the current piece when this runs.
    connect(&process, &ChildProcess::outputReady, this, [&](const QByteArray &) {
        if (depth > 0) {
            // Reached if output is delivered while the inner loop below is still running, which
            // must not happen.
            ++deliveredInside;
            return;
        }
        // The nested loop opens for the first piece alone. The child's pause of 30 ms after it
        // keeps that piece from arriving together with the next.
        if (step.bytesRead != "first ")
            return;
        ++depth;
        QEventLoop loop;
        // Long enough for the child to write the rest and end.
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        --depth;
    });
    QVERIFY(process
                .start(helper({"print", "first ", "sleep", "30", "print", "second ", "sleep", "30",
                               "print", "third"}))
                .started());
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QCOMPARE(deliveredInside, 0);
    QCOMPARE(step.bytesRead, QByteArray("first second third"));
    QCOMPARE(step.outcome.exitCode, 0);
}

// The expected numbers are errno values. An empty list and an empty program name both count as a
// program that does not exist.
void TestChildProcess::startFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("error");

    QTest::newRow("missing program path") << QStringList{"/nonexistent/kestrune-tool"} << ENOENT;
    QTest::newRow("missing program name")
        << QStringList{"kestrune-no-such-program", "-x"} << ENOENT;
    QTest::newRow("empty program") << QStringList{""} << ENOENT;
    QTest::newRow("no arguments") << QStringList{} << ENOENT;
    // This file exists but has no execute permission, which must be told apart from a missing
    // program.
    QTest::newRow("not executable") << QStringList{"/proc/self/status"} << EACCES;
    // Program arguments are C strings and end at a NUL, so the child would see just "a". The start
    // is refused instead.
    QTest::newRow("NUL in an argument")
        << QStringList{KESTRUNE_TEST_CHILD, QStringLiteral("a") + QChar(u'\0')} << EINVAL;
}

void TestChildProcess::startFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, error);
    // Taken before the start so that the later comparison shows whether the failed attempt left
    // pipe ends open.
    const int descriptors = settledDescriptorCount();
    ChildProcess process;
    Step step(process);
    const ChildProcess::StartResult result = process.start(arguments);
    QCOMPARE(result.failure, ChildProcess::Failure::Spawn);
    QCOMPARE(result.error, error);
    QVERIFY(!process.isRunning());
    QCOMPARE(openDescriptorCount(), descriptors);
    QCOMPARE(ownChildren(), QStringList()); // a child whose exec failed is reaped too
    // Gives a queued finished signal the chance to arrive. A start that failed is reported by its
    // return value and must not be followed by one.
    QCoreApplication::processEvents();
    QCOMPARE(step.finishedCount, 0);
}

void TestChildProcess::programFoundThroughPath()
{
    const QByteArray savedPath = qgetenv("PATH");
    const QFileInfo program(QStringLiteral(KESTRUNE_TEST_CHILD));
    // The helper's folder goes in front of the old search path, and the program is then named
    // without a folder. The lookup has to happen during start(), as PATH is restored right after
    // it.
    qputenv("PATH", QFile::encodeName(program.absolutePath()) + ':' + savedPath);
    ChildProcess process;
    Step step(process);
    const bool started = process.start({program.fileName(), "print", "found"}).started();
    qputenv("PATH", savedPath);
    QVERIFY(started);
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QCOMPARE(step.bytesRead, QByteArray("found"));
}

// An exit status has eight bits, so 0 and 255 are the ends of its range.
void TestChildProcess::exitCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("42") << 42;
    QTest::newRow("255") << 255;
}

void TestChildProcess::exitCodes()
{
    QFETCH(int, code);
    ChildProcess process;
    Step step(process);
    QVERIFY(process.start(helper({"print", "x", "exit", QString::number(code)})).started());
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QCOMPARE(step.outcome.end, ChildOutcome::End::Exited);
    QCOMPARE(step.outcome.exitCode, code);
}

void TestChildProcess::endedBySignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGKILL") << int(SIGKILL);
    // SIGPIPE ends the child only while its default action is in force; a child that inherited it
    // as ignored would survive the raise.
    QTest::newRow("SIGPIPE") << int(SIGPIPE);
}

void TestChildProcess::endedBySignal()
{
    QFETCH(int, signalNumber);
    ChildProcess process;
    Step step(process);
    QVERIFY(process.start(helper({"raise", QString::number(signalNumber)})).started());
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QCOMPARE(step.outcome.end, ChildOutcome::End::Signalled);
    QCOMPARE(step.outcome.signalNumber, signalNumber);
}

// The child ends at once; the step lasts until its grandchild lets go of the
// output.
void TestChildProcess::grandchildKeepsTheStepRunning()
{
    ChildProcess process;
    Step step(process);
    // The grandchild keeps the output open until it is released and then prints "late". The child
    // itself prints "early" and ends without waiting for it.
    QVERIFY(process.start(helper({"grandchild-hold", "late", "print", "early\n"})).started());
    // Once the pid has been read, the grandchild exists, and first() below has an element to
    // return.
    QTRY_COMPARE_WITH_TIMEOUT(pidsAfter(step.bytesRead, QStringLiteral("held-pid")).size(), 1,
                              StepTimeoutMs);
    // The child has ended, and is reaped at once; its grandchild holds the
    // output.
    const qint64 child = process.processId();
    // An empty state means that the process table has no entry left. A zombie would still have
    // one.
    QTRY_COMPARE_WITH_TIMEOUT(processState(child), QString(), StepTimeoutMs);
    QCOMPARE(step.finishedCount, 0);
    QVERIFY(process.isRunning());
    release(pidsAfter(step.bytesRead, QStringLiteral("held-pid")).first());
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QVERIFY(step.bytesRead.contains("early\n"));
    // "late" can only be written after the release, so finding it at the end proves that output
    // was read until the last holder let go.
    QVERIFY(step.bytesRead.endsWith("\nlate"));
    QCOMPARE(step.outcome.end, ChildOutcome::End::Exited);
    QCOMPARE(step.outcome.exitCode, 0);
}

// The reverse case: the child closes its output but lives on. The step ends with the output and
// reports the child as still running, with its pid.
void TestChildProcess::closedOutputEndsTheStep()
{
    ChildProcess process;
    Step step(process);
    QVERIFY(process.start(helper({"print", "bye", "close-output", "hold"})).started());
    // Kept now because processId() goes back to 0 when the step finishes.
    const qint64 pid = process.processId();
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QCOMPARE(step.bytesRead, QByteArray("bye"));
    QCOMPARE(step.outcome.end, ChildOutcome::End::StillRunning);
    QCOMPARE(step.outcome.pid, pid);
    QVERIFY(isAlive(pid));
    // The object is free for another step although the old child is alive.
    QVERIFY(!process.isRunning());
    QVERIFY(release(pid));
    // Reaped once it exits: not even a zombie stays.
    QTRY_COMPARE_WITH_TIMEOUT(processState(pid), QString(), StepTimeoutMs);
}

// Reading must give end of file at once. A child left with an open input could wait forever, and
// the step with it.
void TestChildProcess::inputIsAtItsEnd()
{
    ChildProcess process;
    Step step(process);
    QVERIFY(process.start(helper({"stdin"})).started());
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QCOMPARE(step.bytesRead, QByteArray("stdin-bytes=0\n"));
}

// The child's group number equals its own pid, so it leads a group that can be signalled as a
// whole.
void TestChildProcess::ownProcessGroup()
{
    ChildProcess process;
    Step step(process);
    QVERIFY(process.start(helper({"pgid"})).started());
    const qint64 pid = process.processId();
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QCOMPARE(step.bytesRead, QStringLiteral("pid=%1 pgid=%1\n").arg(pid).toLatin1());
    // A group shared with this program would let a signal meant for the step hit the test as well.
    QVERIFY(pid != ::getpgrp());
}

// Whether or not this program has a controlling terminal, a step never has
// one: it cannot be stopped for reading or writing a terminal.
void TestChildProcess::noControllingTerminal()
{
    ChildProcess process;
    Step step(process);
    QVERIFY(process.start(helper({"tty", "pgid"})).started());
    const qint64 pid = process.processId();
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    // ENXIO is the error for opening /dev/tty without a controlling terminal. The second line
    // shows that the child still leads its own group.
    QCOMPARE(step.bytesRead,
             QStringLiteral("tty=errno %1\npid=%2 pgid=%2\n").arg(ENXIO).arg(pid).toLatin1());
}

void TestChildProcess::environmentAndDirectory()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString saved = QDir::currentPath();
    // Folder and variable are changed just before the start and put back just after it, so the
    // child has to receive the values that are current during start().
    QVERIFY(QDir::setCurrent(folder.path()));
    qputenv("KESTRUNE_TEST_VALUE", "seen");
    ChildProcess process;
    Step step(process);
    const bool started = process.start(helper({"cwd", "env", "KESTRUNE_TEST_VALUE"})).started();
    QVERIFY(QDir::setCurrent(saved));
    qunsetenv("KESTRUNE_TEST_VALUE");
    QVERIFY(started);
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    // The child's current folder is reported without symbolic links, while the temporary path may
    // lead through one, hence the canonical form.
    QCOMPARE(step.bytesRead, QFile::encodeName(QDir(folder.path()).canonicalPath()) + "\nseen");
}

void TestChildProcess::noExtraDescriptorReachesTheChild()
{
    // Descriptors without close-on-exec, as a careless library leaves them.
    const int file = ::open("/dev/null", O_RDONLY);
    int pipeEnds[2];
    QVERIFY(file >= 0);
    // Plain open() and pipe() leave close-on-exec unset, so these three descriptors would pass
    // through exec unless the start keeps them back.
    QVERIFY(::pipe(pipeEnds) == 0);
    ChildProcess process;
    Step step(process);
    const bool started = process.start(helper({"fds"})).started();
    ::close(file);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    QVERIFY(started);
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    // Standard input, output and error, and nothing more.
    QCOMPARE(step.bytesRead, QByteArray("fds=0,1,2\n"));
}

// A program that ignores SIGPIPE or blocks signals must not pass that on:
// `yes | head -1` inside a step would never end.
void TestChildProcess::signalsAreResetForTheChild()
{
    struct sigaction ignore = {};
    // Exec resets caught signals to their default action but keeps ignored ones ignored and
    // blocked ones blocked. That is why the test sets up these two states and no handler.
    ignore.sa_handler = SIG_IGN;
    struct sigaction savedPipe = {};
    struct sigaction savedUsr1 = {};
    ::sigaction(SIGPIPE, &ignore, &savedPipe);
    ::sigaction(SIGUSR1, &ignore, &savedUsr1);
    sigset_t block;
    sigset_t savedMask;
    sigemptyset(&block);
    // With SIGTERM still blocked in the child, a polite stop would have no effect until SIGKILL
    // follows.
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGUSR2);
    ::pthread_sigmask(SIG_BLOCK, &block, &savedMask);

    ChildProcess process;
    Step step(process);
    const bool started = process.start(helper({"sigstate"})).started();
    ::pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
    ::sigaction(SIGPIPE, &savedPipe, nullptr);
    ::sigaction(SIGUSR1, &savedUsr1, nullptr);
    QVERIFY(started);
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    // Both lists must be empty, although two signals were ignored and two blocked in the parent
    // during the start.
    QCOMPARE(step.bytesRead, QByteArray("ignored=\nblocked=\n"));
}

void TestChildProcess::busyWhileRunning()
{
    ChildProcess process;
    Step step(process);
    // The child waits in hold and prints "first" after its release, so the step is certain to be
    // running when the second start is tried.
    QVERIFY(process.start(helper({"hold", "print", "first"})).started());
    const ChildProcess::StartResult second = process.start(helper({"print", "second"}));
    QCOMPARE(second.failure, ChildProcess::Failure::Busy);
    QCOMPARE(second.error, EBUSY);
    QVERIFY(process.isRunning());
    // The pid line tells that the helper has started up, so the release below finds it.
    QTRY_COMPARE_WITH_TIMEOUT(pidsAfter(step.bytesRead, QStringLiteral("held-pid")).size(), 1,
                              StepTimeoutMs);
    QVERIFY(release(process.processId()));
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    // The refused start must leave the first step undisturbed, whose text is still the last to
    // arrive.
    QVERIFY(step.bytesRead.endsWith("\nfirst"));
}

// The column tells how many descriptors may still be opened. A pipe takes two, so with 2 free the
// first pipe succeeds and the next one fails.
void TestChildProcess::pipeFailure_data()
{
    QTest::addColumn<int>("free");
    QTest::newRow("no descriptor left") << 0;
    QTest::newRow("enough for the first pipe only") << 2;
}

void TestChildProcess::pipeFailure()
{
    QFETCH(int, free);
    ChildProcess process;
    const int descriptors = settledDescriptorCount();
    ChildProcess::StartResult result;
    {
        // Limited to this block so that the descriptors are available again before the checks,
        // which need some themselves.
        DescriptorSqueeze squeeze(free);
        result = process.start(helper({}));
    }
    QCOMPARE(result.failure, ChildProcess::Failure::Pipe);
    QCOMPARE(result.error, EMFILE);
    QVERIFY(!process.isRunning());
    // With the first pipe already open when the second fails, its two ends must have been closed
    // again.
    QCOMPARE(openDescriptorCount(), descriptors);
}

void TestChildProcess::stopEndsTheWholeGroup()
{
    ChildProcess process;
    Step step(process);
    // Builds a chain of three processes that would sleep for days. Waiting for three pids makes
    // sure the whole chain exists before it is stopped.
    QVERIFY(process.start(helper({"chain", "3", "1000000"})).started());
    QTRY_COMPARE_WITH_TIMEOUT(pidsAfter(step.bytesRead, QStringLiteral("chain-pid")).size(), 3,
                              StepTimeoutMs);
    process.stop();
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QVERIFY(step.outcome.stopped);
    QCOMPARE(step.outcome.end, ChildOutcome::End::Signalled);
    QCOMPARE(step.outcome.signalNumber, int(SIGTERM));
    // The later members of the chain are not direct children of this program and may vanish a
    // little after the step has ended, so they are polled.
    for (qint64 pid : pidsAfter(step.bytesRead, QStringLiteral("chain-pid")))
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), StepTimeoutMs);
}

void TestChildProcess::stopKillsWhatIgnoresTerm()
{
    ChildProcess process;
    // The SIGKILL after the grace time is what counts, not its length.
    process.setStopGraceMs(100);
    Step step(process);
    QVERIFY(process.start(helper({"ignore-term", "print", "ready", "sleep", "1000000"})).started());
    // The text comes after ignore-term, so SIGTERM is already ignored once it arrives. Stopping
    // earlier could end the child by SIGTERM, and the SIGKILL expected below would not be seen.
    QTRY_COMPARE_WITH_TIMEOUT(step.bytesRead, QByteArray("ready"), StepTimeoutMs);
    process.stop();
    process.stop(); // a second request changes nothing
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QCOMPARE(step.outcome.end, ChildOutcome::End::Signalled);
    QCOMPARE(step.outcome.signalNumber, int(SIGKILL));
}

// A process that left the group keeps the output open; the step must end
// anyway once the group has been killed.
void TestChildProcess::stopEndsTheStepWhenAnOutsiderHoldsTheOutput()
{
    ChildProcess process;
    process.setStopGraceMs(100);
    Step step(process);
    // The escaped process has inherited the output but sits in another group, so the signals sent
    // to the step's group do not reach it.
    QVERIFY(process.start(helper({"escape", "1000000", "sleep", "1000000"})).started());
    QTRY_COMPARE_WITH_TIMEOUT(pidsAfter(step.bytesRead, QStringLiteral("escaped-pid")).size(), 1,
                              StepTimeoutMs);
    const qint64 outsider = pidsAfter(step.bytesRead, QStringLiteral("escaped-pid")).first();
    process.stop();
    QTRY_COMPARE_WITH_TIMEOUT(step.finishedCount, 1, StepTimeoutMs);
    QVERIFY(step.outcome.stopped);
    // The outcome describes the child, which the signal did end, and not the outsider.
    QCOMPARE(step.outcome.end, ChildOutcome::End::Signalled);
    // The outsider must survive the stop. The test then kills it by hand, as it would otherwise
    // sleep on long after the test.
    QVERIFY(isAlive(outsider));
    ::kill(pid_t(outsider), SIGKILL);
}

void TestChildProcess::waitForFinished()
{
    ChildProcess process;
    // With no step running there is nothing to wait for, and the call returns false at once.
    QVERIFY(!process.waitForFinished());
    QSignalSpy finished(&process, &ChildProcess::finished);
    QVERIFY(process.start(helper({"sleep", "50", "exit", "7"})).started());
    QVERIFY(process.waitForFinished());
    // No event loop runs between the wait and this check, so finished must have been emitted
    // before waitForFinished() returned.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<ChildOutcome>().exitCode, 7);
}

// Going away does not stop the child, and it is still reaped when it ends.
void TestChildProcess::destroyedWhileRunning()
{
    // Counted before the object exists, so that the descriptors it holds itself must be gone at
    // the end too.
    const int descriptors = settledDescriptorCount();
    // On the heap so that it can be deleted in the middle of a step.
    auto *process = new ChildProcess;
    // Silent: with its reader gone, a write would end it by SIGPIPE.
    QVERIFY(process->start(helper({"block", "await"})).started());
    const qint64 pid = process->processId();
    delete process;
    QVERIFY(isAlive(pid));
    QVERIFY(release(pid));
    // QTRY keeps processing events here, which gives the reaping a chance to happen although the
    // object that started the child is gone.
    QTRY_COMPARE_WITH_TIMEOUT(processState(pid), QString(), StepTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(openDescriptorCount(), descriptors, StepTimeoutMs);
}

// Reuses one object for 500 steps in a row, so that even one descriptor or zombie left per step
// adds up and shows.
void TestChildProcess::manyStepsLeaveNothingBehind()
{
    const int descriptors = settledDescriptorCount();
    ChildProcess process;
    Step step(process);
    QSignalSpy finished(&process, &ChildProcess::finished);
    for (int k = 1; k <= 500; ++k) {
        // Odd steps exit with k % 7 and write nothing, while even ones write 3000 bytes and exit
        // with 0. Step 9, for example, must report exit code 2.
        const QStringList commands =
            k % 2 ? QStringList{"exit", QString::number(k % 7)} : QStringList{"bytes", "3000"};
        QVERIFY(process.start(helper(commands)).started());
        // The size is looked at first because wait() waits for a further signal and would time out
        // if this step's had already come.
        QVERIFY(finished.size() == k || finished.wait(StepTimeoutMs));
        // Exactly one finished signal per step, so the count keeps pace with k.
        QCOMPARE(step.finishedCount, k);
        // The exit right after the end of the output is never taken for a
        // child that goes on running.
        QCOMPARE(step.outcome.end, ChildOutcome::End::Exited);
        QCOMPARE(step.outcome.exitCode, k % 2 ? k % 7 : 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(openDescriptorCount(), descriptors, StepTimeoutMs);
    // An empty list also rules out children that have ended but were not reaped.
    QCOMPARE(ownChildren(), QStringList());
}

// No GUI is needed, but the QCoreApplication created here is: signals reach the tests through its
// event loop.
QTEST_GUILESS_MAIN(TestChildProcess)
#include "test_childprocess.moc"
