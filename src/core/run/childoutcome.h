#pragma once

#include <QMetaType>

// How a child process's step ended, as reported when its output has ended.
struct ChildOutcome
{
    enum class End {
        Exited,       // exitCode holds its exit status
        Signalled,    // signalNumber holds the signal that ended it
        StillRunning, // it closed its output but goes on; it is reaped later
    };

    End end = End::Exited;
    int exitCode = 0;
    int signalNumber = 0;
    // The time of the child's own process, in milliseconds: from the start
    // until it exited (until its output ended when it goes on running).
    qint64 durationMs = 0;
    // When a process it started kept its output open well after it exited:
    // from the start until the output ended; -1 otherwise.
    qint64 outputEndMs = -1;
    // The process id (also its process group id).
    qint64 pid = 0;
    // True when stop() was asked for during the step.
    bool stopped = false;

    // A wait status for a child that something else reaped first: it reads
    // as exit code -1, never as success.
    static constexpr int UnknownStatus = -1;

    // True for a non-zero exit status or a signal; a step that only closed
    // its output has not failed (yet).
    bool failed() const;

    // Fills end, exitCode and signalNumber from a waitpid() status.
    static ChildOutcome fromWaitStatus(int status);
};

Q_DECLARE_METATYPE(ChildOutcome)
