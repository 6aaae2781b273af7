#include "core/run/exitwatcher.h"

#include "core/run/childoutcome.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int FirstPollMs = 1;

// Called directly: the wrapper's header in glibc 2.36 lacks C linkage for C++.
int openPidfd(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

constexpr int LongestPollMs = 100;
} // namespace

ExitWatcher::ExitWatcher(pid_t pid, QObject *parent, Method method)
    : QObject(parent)
    , m_pid(pid)
{
    if (tryReap())
        return;
    if (method == Method::Pidfd)
        m_pidfd = openPidfd(pid);
    if (m_pidfd < 0) {
        startPolling();
        return;
    }
    m_notifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitWatcher::check);
}

ExitWatcher::~ExitWatcher()
{
    delete m_notifier; // before its descriptor goes
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    // A child still unreaped here belongs to a program that is ending.
    if (!m_reaped)
        tryReap();
}

bool ExitWatcher::tryReap()
{
    if (m_reaped)
        return true;
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(m_pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0)
        return false;
    // ECHILD: something else reaped it; its status is lost.
    m_status = got == m_pid ? status : ChildOutcome::UnknownStatus;
    m_reaped = true;
    return true;
}

void ExitWatcher::check()
{
    if (!tryReap())
        return;
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_poll)
        m_poll->stop();
    Q_EMIT exited(m_status);
}

void ExitWatcher::startPolling()
{
    m_poll = new QTimer(this);
    m_poll->setInterval(FirstPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] {
        m_poll->setInterval(qMin(m_poll->interval() * 2, LongestPollMs));
        check();
    });
    m_poll->start();
}

void ExitWatcher::detach()
{
    // Without an application object nothing would deliver the exit: reap
    // what has ended and let the rest go with the program.
    if (m_reaped || !QCoreApplication::instance()) {
        delete this;
        return;
    }
    connect(this, &ExitWatcher::exited, this, &QObject::deleteLater);
    setParent(QCoreApplication::instance());
}
