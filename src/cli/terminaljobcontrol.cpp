#include "cli/terminaljobcontrol.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int s_readEnd = -1;
int s_writeEnd = -1;
struct sigaction s_childBefore = {};

bool endedByTerminalKey(const ChildOutcome &outcome)
{
    return outcome.end == ChildOutcome::End::Signalled &&
           (outcome.signalNumber == SIGINT || outcome.signalNumber == SIGQUIT);
}

} // namespace

TerminalJobControl::TerminalJobControl(QObject *parent)
    : QObject(parent)
{
    if (m_handoff.hasTerminal() && s_readEnd < 0)
        watchChildStops();
}

TerminalJobControl::~TerminalJobControl()
{
    m_handoff.takeBack();
    if (!m_notifier)
        return;
    ::sigaction(SIGCHLD, &s_childBefore, nullptr);
    m_notifier->setEnabled(false);
    ::close(s_readEnd);
    ::close(s_writeEnd);
    s_readEnd = -1;
    s_writeEnd = -1;
}

// A background process of the step ignores the key (a non-interactive shell
// makes it so) and may hold the output for long: the run ends now, and the
// terminal comes back so that the next key reaches kestrune-run.
void TerminalJobControl::onProcessExited(const ChildOutcome &outcome)
{
    if (m_handoff.holder() != 0 && endedByTerminalKey(outcome)) {
        m_handoff.takeBack();
        Q_EMIT stepInterrupted(outcome.signalNumber);
    }
}

void TerminalJobControl::onStepEnded(const ChildOutcome &outcome)
{
    const bool hadTerminal = m_handoff.holder() != 0;
    m_handoff.takeBack();
    // The key went to the step's group, not to kestrune-run: a step ended by
    // it means that the user wants the run to end, as the shell takes it.
    if (hadTerminal && endedByTerminalKey(outcome))
        Q_EMIT stepInterrupted(outcome.signalNumber);
}

// A stopped child raises SIGCHLD; the handler only writes a byte into a pipe
// that the event loop watches (the one thing that is safe there).
void TerminalJobControl::watchChildStops()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    s_readEnd = ends[0];
    s_writeEnd = ends[1];
    m_notifier = new QSocketNotifier(s_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this,
            &TerminalJobControl::onChildStateChanged);
    struct sigaction action = {};
    action.sa_sigaction = &TerminalJobControl::childHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    ::sigaction(SIGCHLD, &action, &s_childBefore);
}

// Whoever handled SIGCHLD before is still told.
void TerminalJobControl::childHandler(int signalNumber, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    const char byte = 0;
    // A full pipe already holds a wake-up that is still to be seen.
    [[maybe_unused]] const ssize_t n = ::write(s_writeEnd, &byte, 1);
    errno = savedErrno;
    if (s_childBefore.sa_flags & SA_SIGINFO)
        s_childBefore.sa_sigaction(signalNumber, info, context);
    else if (s_childBefore.sa_handler != SIG_DFL && s_childBefore.sa_handler != SIG_IGN)
        s_childBefore.sa_handler(signalNumber);
}

void TerminalJobControl::onChildStateChanged()
{
    char bytes[64];
    while (::read(s_readEnd, bytes, sizeof bytes) > 0) {
    }
    const pid_t group = m_handoff.step();
    if (group == 0)
        return;
    // Stops only: an exit is left for the step's own watcher to reap.
    siginfo_t info = {};
    if (::waitid(P_PID, id_t(group), &info, WSTOPPED | WNOHANG) == 0 && info.si_pid == group &&
        info.si_code == CLD_STOPPED)
        suspendWithStep(group);
}

void TerminalJobControl::suspendWithStep(pid_t group)
{
    m_handoff.takeBackFromStopped();
    // Stopping kestrune-run too lets the shell that started it show the job
    // as stopped; this returns after `fg` or `bg`. In a process group that
    // no shell could continue, the system discards the signal and this
    // returns at once.
    ::raise(SIGTSTP);
    m_handoff.relend();
    ::kill(-group, SIGCONT);
}
