#pragma once

#include "core/run/childoutcome.h"
#include "core/run/uniquefd.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <memory>

#include <sys/types.h>

class ExitWatcher;
class PseudoTerminal;
class QSocketNotifier;
class QTimer;

// Runs one child process at a time and delivers its joined standard output
// and standard error as raw bytes. The step ends when the child's output
// ends (every holder of the pipe's write end closed it), not when the child
// exits; the child is reaped when its output ends or, should it exit before
// that, within ExitWatchDelayMs of its start or at once after, so that no
// zombie is left. Nothing blocks: everything is driven by the event loop.
//
// Delete it with deleteLater() when inside one of its signals. A child still
// running when the object goes is neither waited for nor stopped; it is
// reaped when it ends (while the application object exists).
class ChildProcess : public QObject
{
    Q_OBJECT

public:
    enum class Failure {
        None,
        Busy,  // a step is still running
        Pipe,  // the pipes could not be made
        Spawn, // the program could not be started
    };

    struct StartResult
    {
        Failure failure = Failure::None;
        int error = 0; // errno of the failed call (EBUSY when Busy)
        bool started() const { return failure == Failure::None; }
    };

    static constexpr int ReadBlockSize = 256 * 1024;
    static constexpr int PipeBytes = 1024 * 1024;
    static constexpr int DefaultPipeBytes = 64 * 1024;
    // How long after the end of the output the exit is waited for before the
    // step is reported as still running.
    static constexpr int ExitGraceMs = 200;
    // How long a step runs before its exit is watched on its own rather than
    // taken at the end of its output.
    static constexpr int ExitWatchDelayMs = 10;
    // Output that ends this long after the child's exit went on without it
    // (a background process held it); the outcome then tells both times.
    static constexpr int LateOutputMs = 1000;

    explicit ChildProcess(QObject *parent = nullptr);
    ~ChildProcess() override;

    // Starts arguments[0] (looked up in PATH) with `arguments` as its argv:
    // never through a shell. The child's input is a pipe that is closed at
    // once, so a child that reads sees the end of its input. On success the
    // step runs until finished() is emitted.
    StartResult start(const QStringList &arguments);

    // True from a successful start until finished() has been emitted.
    bool isRunning() const { return m_state != State::Idle; }
    // The running child's id (its process group too); 0 when idle.
    qint64 processId() const { return m_state == State::Idle ? 0 : m_pid; }

    // Ends the running step: SIGTERM to the child's whole process group, and
    // SIGKILL after the grace time to whatever of it is left; the step ends
    // by then even when a process outside the group still holds the output.
    // stoppedGroupGone() follows once nothing of the group runs any more,
    // which may be after finished().
    void stop();
    // The grace time of stop(); negative: GroupStopper's default.
    void setStopGraceMs(int graceMs) { m_stopGraceMs = graceMs; }

    // When on, steps started afterwards run on a pseudo-terminal of their own
    // (their standard input, output and error, and their controlling
    // terminal) of the size given here, instead of on pipes. The output still
    // arrives byte for byte as the step wrote it.
    void setOnTerminal(bool on) { m_onTerminal = on; }
    bool isOnTerminal() const { return m_onTerminal; }
    // The size of the terminals of later steps, and of the running one's.
    void setTerminalSize(int columns, int rows);
    // When on, a step on a terminal finds the end of its input at once (the
    // end-of-file character is typed for it), as a step on pipes does: for
    // runs where nobody can type.
    void setTerminalInputEnded(bool on) { m_terminalInputEnded = on; }
    // The running step's terminal, to type into; null when the step runs on
    // pipes or no step runs.
    PseudoTerminal *terminal() const { return m_terminal.get(); }

    // Runs a local event loop until finished() (or until the object is
    // destroyed). Returns false at once when no step is running.
    bool waitForFinished();

Q_SIGNALS:
    // Bytes as the child wrote them; decoding is the receiver's job.
    void outputReady(const QByteArray &bytes);
    // The child itself has ended (it is reaped); its step may go on while a
    // process it started holds the output. Comes before finished().
    void exited(const ChildOutcome &outcome);
    // The step has ended; isRunning() is already false.
    void finished(const ChildOutcome &outcome);
    // The process group that stop() ended has gone (the group id is the
    // stopped child's process id).
    void stoppedGroupGone(qint64 group);

private:
    enum class State { Idle, Reading, AwaitingExit };
    enum class ReadResult { Drained, Ended, Interrupted };

    StartResult makePipesAndSpawn(const QStringList &arguments);
    StartResult makeTerminalAndSpawn(const QStringList &arguments);
    void watchOutput(int fd);
    void onReadable();
    ReadResult readBlocks(int maxBlocks);
    void growPipeOnceFull(ssize_t bytesRead);
    void watchExit();
    void endOfOutput();
    void onExited(int waitStatus);
    void onExitGraceEnded();
    void onStopGraceEnded(quint64 generation);
    void finish(ChildOutcome outcome);

    State m_state = State::Idle;
    pid_t m_pid = 0;
    quint64 m_generation = 0;
    bool m_stopped = false;
    int m_stopGraceMs = -1;
    // The child has exited (and is reaped), with this wait status.
    bool m_exited = false;
    int m_exitStatus = 0;
    qint64 m_exitMs = 0; // when the exit was seen
    UniqueFd m_output;
    bool m_pipeGrown = false;
    std::unique_ptr<PseudoTerminal> m_terminal;
    bool m_onTerminal = false;
    bool m_terminalInputEnded = false;
    int m_terminalColumns = 80;
    int m_terminalRows = 24;
    QSocketNotifier *m_notifier;
    // The step whose output onReadable() is reading (0: none), so that a
    // nested event loop in a receiver does not read it again meanwhile.
    quint64 m_readingGeneration = 0;
    bool m_pausedInRead = false;
    ExitWatcher *m_watcher = nullptr;
    QTimer *m_exitWatchDelay;
    QTimer *m_exitGrace;
    QElapsedTimer m_clock;
    QByteArray m_buffer;
};
