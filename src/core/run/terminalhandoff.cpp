/*
 * Lends the controlling terminal to a step's process group and takes it back, with the terminal
 * modes saved and restored around the change of hands. aboutToLend() notes this program's modes
 * before lentTo() records the group; takeBack() and takeBackFromStopped() both end in reclaim(),
 * which acts only while m_holder is set. m_step outlives a stop, so that relend() still knows
 * which group to lend to.
 */
#include "core/run/terminalhandoff.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

TerminalHandoff *s_current = nullptr;

// True when `fd` is this program's controlling terminal (not merely some
// terminal).
bool isControllingTerminal(int fd)
{
    return ::isatty(fd) && ::tcgetsid(fd) == ::getsid(0);
}

// tcsetpgrp() and tcsetattr() from a background group raise SIGTTOU unless
// it is blocked; it is ignored while a handoff exists, and blocked here too
// in case someone changed that.
class SigttouBlocked
{
public:
    SigttouBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &set, &m_before);
    }
    ~SigttouBlocked() { ::sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    SigttouBlocked(const SigttouBlocked &) = delete;
    SigttouBlocked &operator=(const SigttouBlocked &) = delete;

private:
    sigset_t m_before;
};

} // namespace

TerminalHandoff::TerminalHandoff()
{
    // A second handoff keeps m_fd at -1 and its destructor returns early, so s_current stays with
    // the first.
    if (s_current)
        return;
    s_current = this;
    m_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    m_stdinIsTerminal = isControllingTerminal(STDIN_FILENO);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGTTOU, &ignore, &m_ttouBefore);
}

TerminalHandoff::~TerminalHandoff()
{
    if (s_current != this)
        return;
    if (m_fd >= 0) {
        takeBack();
        ::sigaction(SIGTTOU, &m_ttouBefore, nullptr);
        ::close(m_fd);
    }
    s_current = nullptr;
}

TerminalHandoff *TerminalHandoff::current()
{
    return s_current;
}

bool TerminalHandoff::inForeground() const
{
    return m_fd >= 0 && ::tcgetpgrp(m_fd) == ::getpgrp();
}

void TerminalHandoff::aboutToLend()
{
    m_haveModes = ::tcgetattr(m_fd, &m_modes) == 0;
    m_haveStepModes = false;
}

void TerminalHandoff::notLent()
{
    // Asks the terminal itself: m_holder may still be 0 here, and then reclaim() would do nothing.
    if (::tcgetpgrp(m_fd) != ::getpgrp())
        makeForeground(::getpgrp());
}

void TerminalHandoff::takeBack()
{
    m_step = 0;
    reclaim();
}

void TerminalHandoff::takeBackFromStopped()
{
    if (m_holder == 0)
        return;
    m_haveStepModes = ::tcgetattr(m_fd, &m_stepModes) == 0;
    reclaim();
}

bool TerminalHandoff::relend()
{
    if (m_step == 0 || !inForeground())
        return false;
    // The step's modes go in before its group gets the terminal, so it does not resume under this
    // program's modes.
    if (m_haveStepModes) {
        const SigttouBlocked blocked;
        ::tcsetattr(m_fd, TCSADRAIN, &m_stepModes);
    }
    makeForeground(m_step);
    m_holder = m_step;
    return true;
}

void TerminalHandoff::reclaim()
{
    if (m_holder == 0)
        return;
    m_holder = 0;
    makeForeground(::getpgrp());
    if (m_haveModes) {
        const SigttouBlocked blocked;
        ::tcsetattr(m_fd, TCSADRAIN, &m_modes);
    }
}

void TerminalHandoff::makeForeground(pid_t group)
{
    const SigttouBlocked blocked;
    // Only an interrupted call is repeated; after another error the foreground group stays as it
    // was.
    while (::tcsetpgrp(m_fd, group) != 0 && errno == EINTR) {
    }
}
