/*
 * Runs a program on a fresh pseudo-terminal and plays the user at its other end. start() opens the
 * pair and forks; the child makes the slave its controlling terminal and executes the program. The
 * parent reads the non-blocking master through drain(), which the waiting methods call repeatedly,
 * so m_output keeps growing with whatever was shown. waitForExit() reaps the child and records its
 * status, and the destructor kills and reaps one that is still unreaped.
 */
#include "ptysession.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Follows the shell convention: exit code 2 stays 2, while death by SIGINT (2) gives 130.
int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return -1;
}

// The argv of a program, kept alive until the exec.
struct Argv
{
    std::vector<QByteArray> items;
    std::vector<char *> pointers;

    explicit Argv(const QStringList &arguments)
    {
        for (const QString &argument : arguments)
            items.push_back(QFile::encodeName(argument));
        // A second loop, so the pointers are taken only once the vector has stopped growing.
        for (QByteArray &item : items)
            pointers.push_back(item.data());
        pointers.push_back(nullptr);
    }
};

// In the forked child, from here to the exec: async-signal-safe calls only.
// A new session whose controlling terminal is `slave`, on 0, 1 and 2.
bool takeTerminal(int slave)
{
    // The order matters: only a session leader without a controlling terminal can acquire one, and
    // setsid() makes the child exactly that.
    if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0)
        return false;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (::dup2(slave, fd) < 0)
            return false;
    return true;
}

// The session leader stays in the foreground and waits; the program runs in
// a process group of its own, which is not the terminal's foreground group.
[[noreturn]] void runInBackground(char *const argv[])
{
    const pid_t program = ::fork();
    if (program == 0) {
        ::setpgid(0, 0);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int waitStatus = 0;
    // Retries when a signal interrupts the wait; a failed fork skips the loop and exits with 127.
    while (program > 0 && ::waitpid(program, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    ::_exit(program > 0 ? statusOf(waitStatus) : 127);
}

} // namespace

PtySession::~PtySession()
{
    // A reaped child has left 0 here and a failed fork -1; kill() with either would signal a whole
    // group or every permitted process.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int waitStatus = 0;
        ::waitpid(m_pid, &waitStatus, 0);
    }
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

bool PtySession::start(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory, Place place, unsigned localModes)
{
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
        return false;
    termios modes;
    if (::tcgetattr(m_slave, &modes) != 0)
        return false;
    // Set before the fork, so the program never runs with the unmodified modes.
    modes.c_lflag |= localModes;
    if (::tcsetattr(m_slave, TCSANOW, &modes) != 0)
        return false;
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Built before the fork because allocating memory is not async-signal-safe in the child.
    const Argv argv(QStringList(program) << arguments);
    const QByteArray directory = QFile::encodeName(workingDirectory);
    m_pid = ::fork();
    if (m_pid == 0) {
        // Exit status 126 means the terminal or directory could not be set up, 127 that the exec
        // failed.
        if (!takeTerminal(m_slave) || ::chdir(directory.constData()) != 0)
            ::_exit(126);
        if (place == Place::Background)
            runInBackground(argv.pointers.data());
        ::execv(argv.pointers[0], argv.pointers.data());
        ::_exit(127);
    }
    return m_pid > 0;
}

QByteArray PtySession::output()
{
    drain();
    return m_output;
}

// Takes what the terminal shows; false when there is nothing to read.
bool PtySession::drain()
{
    if (m_master < 0)
        return false;
    bool any = false;
    char block[4096];
    ssize_t n;
    // Reads until the master has nothing more (EAGAIN) or fails; an interrupted read is retried.
    while ((n = ::read(m_master, block, sizeof block)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            m_output.append(block, n);
            any = true;
        }
    }
    return any;
}

bool PtySession::waitForOutput(const QByteArray &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Searches everything since the start, so text shown before the call also counts.
    while (!output().contains(text)) {
        if (deadline.hasExpired())
            return false;
        if (m_master < 0)
            return false;
        pollfd entry{m_master, POLLIN, 0};
        ::poll(&entry, 1, 50);
    }
    return true;
}

bool PtySession::type(const QByteArray &bytes)
{
    return m_master >= 0 &&
           ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

void PtySession::hangUp()
{
    // Saves pending output first, since nothing can be read after the close.
    drain();
    ::close(m_master);
    m_master = -1;
}

bool PtySession::waitForExit(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Emptying the terminal on each round keeps a program with much output from blocking on a
        // full buffer.
        drain();
        int waitStatus = 0;
        const pid_t reaped = ::waitpid(m_pid, &waitStatus, WNOHANG);
        if (reaped == m_pid) {
            m_pid = 0;
            m_status = statusOf(waitStatus);
            // Picks up what was written between the last drain and the exit.
            drain();
            return true;
        }
        if (reaped < 0 || deadline.hasExpired())
            return false;
        // With the master closed, a negative descriptor makes this a pause.
        pollfd entry{m_master, POLLIN, 0};
        ::poll(&entry, 1, 20);
    }
}

int PtySession::rerunOnTerminal(char **argv, const char *marker)
{
    ::setenv(marker, "1", 1);
    QStringList arguments;
    for (char **argument = argv + 1; *argument; ++argument)
        arguments << QString::fromLocal8Bit(*argument);
    PtySession session;
    char self[4096];
    // One byte is kept free because readlink() does not terminate the path.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 125;
    self[length] = '\0';
    char directory[4096];
    if (!::getcwd(directory, sizeof directory) ||
        !session.start(QString::fromLocal8Bit(self), arguments, QString::fromLocal8Bit(directory)))
        return 125;
    // A test run has its own timeout; this waits for as long as it takes.
    const bool ended = session.waitForExit(24 * 3600 * 1000);
    const QByteArray shown = session.output();
    [[maybe_unused]] const ssize_t written =
        ::write(STDOUT_FILENO, shown.constData(), size_t(shown.size()));
    return ended ? session.exitStatus() : 125;
}
