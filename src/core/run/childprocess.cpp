#include "core/run/childprocess.h"

#include "core/run/exitwatcher.h"
#include "core/run/groupstopper.h"
#include "core/run/pseudoterminal.h"
#include "core/run/spawner.h"

#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {
// A flood of output is read in slices so that the event loop (repaints, the
// user's commands) keeps running meanwhile.
constexpr int BlocksPerWakeUp = 4;
} // namespace

ChildProcess::ChildProcess(QObject *parent)
    : QObject(parent)
    , m_notifier(new QSocketNotifier(QSocketNotifier::Read, this))
    , m_exitWatchDelay(new QTimer(this))
    , m_exitGrace(new QTimer(this))
    , m_buffer(ReadBlockSize, Qt::Uninitialized)
{
    // One notifier serves every step: making and deleting one for each step
    // costs the event loop extra turns between two short steps.
    connect(m_notifier, &QSocketNotifier::activated, this, &ChildProcess::onReadable);
    m_exitWatchDelay->setSingleShot(true);
    m_exitWatchDelay->setInterval(ExitWatchDelayMs);
    connect(m_exitWatchDelay, &QTimer::timeout, this, &ChildProcess::watchExit);
    m_exitGrace->setSingleShot(true);
    connect(m_exitGrace, &QTimer::timeout, this, &ChildProcess::onExitGraceEnded);
}

ChildProcess::~ChildProcess()
{
    m_notifier->setEnabled(false);
    m_output.reset();
    m_terminal.reset();
    // A child whose exit was not watched yet is still reaped when it ends.
    if (!m_watcher && isRunning() && !m_exited)
        m_watcher = new ExitWatcher(m_pid);
    if (m_watcher) {
        m_watcher->disconnect(this);
        m_watcher->detach();
    }
}

ChildProcess::StartResult ChildProcess::start(const QStringList &arguments)
{
    if (isRunning())
        return {Failure::Busy, EBUSY};
    const StartResult result =
        m_onTerminal ? makeTerminalAndSpawn(arguments) : makePipesAndSpawn(arguments);
    if (result.started()) {
        ++m_generation;
        m_stopped = false;
        m_exited = false;
        m_state = State::Reading;
        m_clock.start();
        m_exitWatchDelay->start();
    }
    return result;
}

ChildProcess::StartResult ChildProcess::makePipesAndSpawn(const QStringList &arguments)
{
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return {Failure::Pipe, errno};
    UniqueFd outputRead(output[0]);
    UniqueFd outputWrite(output[1]);
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return {Failure::Pipe, errno};
    UniqueFd inputRead(input[0]);
    UniqueFd inputWrite(input[1]);
    m_pipeGrown = false;
    const int flags = ::fcntl(outputRead.get(), F_GETFL);
    if (flags < 0 || ::fcntl(outputRead.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return {Failure::Pipe, errno};

    const Spawner::Result spawned = Spawner::start(arguments, inputRead.get(), outputWrite.get());
    // The child holds its own copies now; ours would keep its input open and
    // hide the end of its output.
    inputWrite.reset();
    inputRead.reset();
    outputWrite.reset();
    if (spawned.error != 0)
        return {Failure::Spawn, spawned.error};
    m_pid = spawned.pid;
    watchOutput(outputRead.release());
    return {};
}

ChildProcess::StartResult ChildProcess::makeTerminalAndSpawn(const QStringList &arguments)
{
    int error = 0;
    std::unique_ptr<PseudoTerminal> terminal =
        PseudoTerminal::open(m_terminalColumns, m_terminalRows, error);
    if (!terminal)
        return {Failure::Pipe, error};
    // The step's output is read as a pipe's is, through a descriptor of its
    // own that the end of the output closes; the terminal keeps its end for
    // typing and resizing until then. The end of the output shows as a read
    // error once the step's last process has closed the step end.
    UniqueFd output(::fcntl(terminal->controlFd(), F_DUPFD_CLOEXEC, 0));
    if (!output.isValid())
        return {Failure::Pipe, errno};
    const Spawner::Result spawned = Spawner::startOnTerminal(arguments, terminal->stepPath());
    if (spawned.error != 0)
        return {Failure::Spawn, spawned.error};
    if (m_terminalInputEnded)
        terminal->endOfFile();
    m_pid = spawned.pid;
    m_terminal = std::move(terminal);
    watchOutput(output.release());
    return {};
}

void ChildProcess::setTerminalSize(int columns, int rows)
{
    m_terminalColumns = columns;
    m_terminalRows = rows;
    if (m_terminal)
        m_terminal->resize(columns, rows);
}

void ChildProcess::watchOutput(int fd)
{
    m_output.reset(fd);
    m_pausedInRead = false;
    m_notifier->setSocket(fd);
    m_notifier->setEnabled(true);
}

void ChildProcess::onReadable()
{
    if (m_readingGeneration == m_generation) {
        // A receiver of outputReady() runs a nested event loop: the read
        // under way goes on once it returns. Until then the notifier rests,
        // or it would fire again and again. It is switched only here, since
        // switching it on every read costs the event loop as much again.
        m_notifier->setEnabled(false);
        m_pausedInRead = true;
        return;
    }
    const QPointer<ChildProcess> alive(this);
    const quint64 generation = m_generation;
    m_readingGeneration = generation;
    const ReadResult result = readBlocks(BlocksPerWakeUp);
    if (!alive || generation != m_generation)
        return; // another step is under way; the notifier is its own
    m_readingGeneration = 0;
    const bool paused = std::exchange(m_pausedInRead, false);
    switch (result) {
    case ReadResult::Drained:
        if (paused)
            m_notifier->setEnabled(true);
        break;
    case ReadResult::Ended:
        endOfOutput();
        break;
    case ReadResult::Interrupted:
        break;
    }
}

// Reads until nothing waits (or maxBlocks blocks were read). Interrupted
// means a receiver of outputReady() ended the step or deleted this object.
ChildProcess::ReadResult ChildProcess::readBlocks(int maxBlocks)
{
    const QPointer<ChildProcess> alive(this);
    const quint64 generation = m_generation;
    // A terminal hands its output over a few kilobytes a read: the reads are
    // gathered into blocks, so that receivers get the pipe's large pieces.
    qsizetype filled = 0;
    const auto deliver = [&] {
        if (filled > 0) {
            Q_EMIT outputReady(QByteArray(m_buffer.constData(), filled));
            filled = 0;
        }
        return alive && m_generation == generation && m_state == State::Reading;
    };
    for (int block = 0; block < maxBlocks;) {
        const ssize_t n =
            ::read(m_output.get(), m_buffer.data() + filled, size_t(m_buffer.size() - filled));
        if (n > 0) {
            growPipeOnceFull(n);
            filled += n;
            if (filled == m_buffer.size()) {
                ++block;
                if (!deliver())
                    return ReadResult::Interrupted;
            }
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return deliver() ? ReadResult::Drained : ReadResult::Interrupted;
        } else {
            // 0: every writer has closed the pipe; EIO: every holder of the
            // terminal's step end has closed it.
            return deliver() ? ReadResult::Ended : ReadResult::Interrupted;
        }
    }
    return ReadResult::Drained;
}

// A roomier pipe than the 64 KiB default once the output fills it: a flood
// of output then comes in fewer, larger reads, with fewer wake-ups of both
// sides. Most steps print little and never need it, and a pipe made larger
// for each of them costs every step. A system that refuses (its limit for
// pipes is reached) keeps the default.
void ChildProcess::growPipeOnceFull(ssize_t bytesRead)
{
    if (m_pipeGrown || bytesRead < DefaultPipeBytes)
        return;
    m_pipeGrown = true;
    ::fcntl(m_output.get(), F_SETPIPE_SZ, PipeBytes);
}

// Most steps are over before the delay: their output ends as they exit, and
// the exit is then taken at the end of the output, with no watcher to make
// and register. The exit of a longer step is watched from then on, so that
// it is reaped even while something it started holds the output.
void ChildProcess::watchExit()
{
    m_exitWatchDelay->stop();
    m_watcher = new ExitWatcher(m_pid, this);
    if (m_watcher->isReaped()) {
        onExited(m_watcher->waitStatus());
        return;
    }
    connect(m_watcher, &ExitWatcher::exited, this, &ChildProcess::onExited);
}

void ChildProcess::endOfOutput()
{
    // Off before its descriptor goes, so that the number may be reused.
    m_notifier->setEnabled(false);
    m_output.reset();
    m_terminal.reset();
    m_state = State::AwaitingExit;
    if (m_exited) {
        finish(ChildOutcome::fromWaitStatus(m_exitStatus));
        return;
    }
    // Either reaps an ended child, which ends the step, or watches it.
    const quint64 generation = m_generation;
    if (!m_watcher)
        watchExit();
    else if (m_watcher->tryReap())
        onExited(m_watcher->waitStatus());
    if (generation != m_generation || m_state != State::AwaitingExit)
        return; // ended, and maybe a receiver has started the next step
    // A child exits a moment after its output ends; wait that long for it.
    m_exitGrace->start(ExitGraceMs);
}

void ChildProcess::onExited(int waitStatus)
{
    m_watcher->disconnect(this);
    m_watcher->deleteLater();
    m_watcher = nullptr;
    m_exited = true;
    m_exitStatus = waitStatus;
    m_exitMs = m_clock.elapsed();
    const QPointer<ChildProcess> alive(this);
    const quint64 generation = m_generation;
    Q_EMIT exited(ChildOutcome::fromWaitStatus(waitStatus));
    if (!alive || generation != m_generation)
        return;
    // While the output goes on (a process it started holds it) the step
    // goes on too.
    if (m_state == State::AwaitingExit) {
        m_exitGrace->stop();
        finish(ChildOutcome::fromWaitStatus(waitStatus));
    }
}

void ChildProcess::onExitGraceEnded()
{
    if (m_watcher->tryReap()) {
        onExited(m_watcher->waitStatus());
        return;
    }
    m_watcher->disconnect(this);
    m_watcher->detach();
    m_watcher = nullptr;
    ChildOutcome outcome;
    outcome.end = ChildOutcome::End::StillRunning;
    finish(outcome);
}

void ChildProcess::stop()
{
    if (m_state == State::Idle || m_stopped)
        return;
    m_stopped = true;
    auto *stopper = new GroupStopper(m_pid, m_stopGraceMs);
    const quint64 generation = m_generation;
    connect(stopper, &GroupStopper::graceEnded, this,
            [this, generation] { onStopGraceEnded(generation); });
    connect(stopper, &GroupStopper::groupGone, this,
            [this](pid_t group) { Q_EMIT stoppedGroupGone(qint64(group)); });
}

// The group has had its SIGKILL. A process outside it may still hold the
// output: take what is waiting and end the step anyway.
void ChildProcess::onStopGraceEnded(quint64 generation)
{
    if (generation != m_generation || m_state != State::Reading)
        return;
    m_notifier->setEnabled(false);
    if (readBlocks(BlocksPerWakeUp) != ReadResult::Interrupted)
        endOfOutput();
}

void ChildProcess::finish(ChildOutcome outcome)
{
    // The step's time is its own process's, not that of whatever kept the
    // output open after it.
    const qint64 outputEnd = m_clock.elapsed();
    outcome.durationMs = m_exited ? m_exitMs : outputEnd;
    if (m_exited && outputEnd - m_exitMs >= LateOutputMs)
        outcome.outputEndMs = outputEnd;
    outcome.pid = m_pid;
    outcome.stopped = m_stopped;
    m_state = State::Idle;
    m_pid = 0;
    Q_EMIT finished(outcome);
}

bool ChildProcess::waitForFinished()
{
    if (!isRunning())
        return false;
    QEventLoop loop;
    connect(this, &ChildProcess::finished, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}
