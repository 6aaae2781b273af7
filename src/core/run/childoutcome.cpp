/*
 * Turns a raw waitpid() status into an outcome and judges whether it counts as a failure.
 */
#include "core/run/childoutcome.h"

#include <sys/wait.h>

ChildOutcome ChildOutcome::fromWaitStatus(int status)
{
    ChildOutcome outcome;
    if (status == UnknownStatus) {
        outcome.exitCode = -1;
    } else if (WIFSIGNALED(status)) {
        outcome.end = End::Signalled;
        outcome.signalNumber = WTERMSIG(status);
    } else {
        outcome.end = End::Exited;
        // A status that is neither an exit nor a signal becomes -1, so failed() reports it.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return outcome;
}

bool ChildOutcome::failed() const
{
    // Decided by `end` first, because exitCode stays 0 after a signal.
    switch (end) {
    case End::Exited:
        return exitCode != 0;
    case End::Signalled:
        return true;
    case End::StillRunning:
        break;
    }
    return false;
}
