/*
 * Pushes bytes through write(2) until they are all out or the descriptor fails. The first failure
 * is kept in m_error, after which further writes fail without a system call. Giving up on a signal
 * sets no error, so the stream stays usable.
 */
#include "cli/outputstream.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

bool OutputStream::write(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0 && m_error == 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n > 0) {
            data += n;
            left -= n;
        } else if (n < 0 && errno == EINTR) {
            // Without a check set, an interrupted call is simply tried again.
            if (m_giveUp && m_giveUp())
                return false;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor someone else made non-blocking: wait instead of
            // dropping output.
            if (!waitUntilWritable())
                return false;
        } else {
            // A result of 0 leaves errno unset, so EIO stands in; otherwise the loop could spin
            // forever.
            m_error = n < 0 ? errno : EIO;
        }
    }
    return left == 0;
}

bool OutputStream::write(const QString &text)
{
    return write(QByteArrayView(text.toUtf8()));
}

bool OutputStream::waitUntilWritable()
{
    pollfd entry{m_fd, POLLOUT, 0};
    // Waits without a time limit. An error state on the descriptor also ends poll(), and the next
    // write() then reports it.
    while (::poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) {
            m_error = errno;
            return false;
        }
        if (m_giveUp && m_giveUp())
            return false;
    }
    return true;
}

QString OutputStream::brokenReason() const
{
    return m_error ? QString::fromLocal8Bit(std::strerror(m_error)) : QString();
}

void OutputStream::ignoreBrokenPipeSignal()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

void OutputStream::ensureStandardDescriptors()
{
    // Going upwards matters: with all lower descriptors open, the lowest free number is fd itself.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // open() takes the lowest free number: this one.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
}
