#include "stopsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Watched[] = {SIGINT, SIGTERM};

int s_readEnd = -1;
int s_writeEnd = -1;
volatile sig_atomic_t s_pending = 0;

void setDisposition(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocked write to standard output returns, so that a
    // stop is seen even when nobody reads the output.
    action.sa_flags = 0;
    for (int signalNumber : Watched)
        ::sigaction(signalNumber, &action, nullptr);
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
    setDisposition(&StopSignals::handler);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    setDisposition(SIG_DFL);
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
