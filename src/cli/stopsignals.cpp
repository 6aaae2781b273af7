#include "cli/stopsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// SIGPIPE arrives when standard output is a pipe whose reader has gone: the
// run then ends as a pipeline's producer would.
constexpr int Watched[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int WatchedCount = int(sizeof Watched / sizeof Watched[0]);

int s_readEnd = -1;
int s_writeEnd = -1;
volatile sig_atomic_t s_pending = 0;
struct sigaction s_before[WatchedCount];

void catchWatched(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocked write to standard output returns, so that a
    // stop is seen even when nobody reads the output.
    action.sa_flags = 0;
    for (int k = 0; k < WatchedCount; ++k)
        ::sigaction(Watched[k], &action, &s_before[k]);
}

void restoreWatched()
{
    for (int k = 0; k < WatchedCount; ++k)
        ::sigaction(Watched[k], &s_before[k], nullptr);
}

} // namespace

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(s_readEnd < 0);
    int ends[2];
    if (s_readEnd >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    s_readEnd = ends[0];
    s_writeEnd = ends[1];
    s_pending = 0;
    m_notifier = new QSocketNotifier(s_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onReadable);
    catchWatched(&StopSignals::handler);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    restoreWatched();
    m_notifier->setEnabled(false);
    ::close(s_readEnd);
    ::close(s_writeEnd);
    s_readEnd = -1;
    s_writeEnd = -1;
}

bool StopSignals::pending()
{
    return s_pending != 0;
}

void StopSignals::handler(int signalNumber)
{
    const int savedErrno = errno;
    s_pending = 1;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a signal that is still to be seen.
    [[maybe_unused]] const ssize_t n = ::write(s_writeEnd, &byte, 1);
    errno = savedErrno;
}

void StopSignals::onReadable()
{
    unsigned char bytes[16];
    ssize_t n;
    while ((n = ::read(s_readEnd, bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR)) {
        for (ssize_t k = 0; k < n; ++k)
            Q_EMIT received(bytes[k]);
    }
}
