// A small program for the process tests. Its arguments are commands, carried
// out in order:
//   print TEXT        write TEXT to standard output
//   hex HEX           write the bytes given in hexadecimal
//   stderr TEXT       write TEXT to standard error
//   bytes N           write N bytes; byte i is i % 251, so order can be checked
//   count N           write the numbers 1 to N, one a line
//   exit N            exit with status N (the default end is status 0)
//   sleep MS          sleep MS milliseconds
//   grandchild MS TEXT  fork a process that keeps the output, sleeps MS, then
//                     writes TEXT and ends; this process goes on at once
//   chain DEPTH MS    fork DEPTH - 1 descendants, each the child of the one
//                     before; every one writes "chain-pid=P\n" and sleeps MS
//   escape MS         like grandchild, but the forked process starts a session
//                     of its own (leaves the process group); writes
//                     "escaped-pid=P\n" and sleeps MS
//   close-output      close standard output and standard error
//   quiet MS          fork a process that ignores SIGTERM, writes
//                     "quiet-pid=P\n", closes its output and sleeps MS (it
//                     stays in the process group); this process goes on
//   stdin             read standard input to its end, write "stdin-bytes=N\n"
//   fds               write "fds=" and the open descriptors, comma-separated
//   ignore-term       ignore SIGTERM from now on
//   raise N           end by signal N
//   sigstate          write "ignored=" and "blocked=" with signal numbers
//   pgid              write "pid=P pgid=G\n"
//   tty               open /dev/tty; write "tty=opened\n" or "tty=errno N\n"
//   cwd               write the current directory and "\n"
//   append FILE TEXT  append TEXT to FILE, creating it when needed
//   env NAME          write the value of the environment variable NAME
//   grandchild-hold TEXT  fork a process that keeps the output, holds (see
//                     hold), then writes TEXT and ends; this process goes on
//   block             block SIGUSR1 (a release sent from now on waits)
//   await             wait until SIGUSR1 arrives; silent, for output that
//                     must not change (use block first)
//   hold              write "held-pid=P\n" and wait until SIGUSR1 arrives
//                     (the test releases it with kill(P, SIGUSR1)); no
//                     sleeping, so a test waits exactly as long as it needs
// Only plain system calls are used, so that the forks stay safe under
// AddressSanitizer too.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= size_t(n);
    }
}

void writeText(int fd, const std::string &text)
{
    writeAll(fd, text.data(), text.size());
}

// Appends item to a comma-separated list.
void appendItem(std::string &list, const std::string &item)
{
    if (!list.empty())
        list += ',';
    list += item;
}

void sleepMs(long ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

void writeHex(const char *hex)
{
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        bytes += char(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1]));
    writeText(STDOUT_FILENO, bytes);
}

void writePattern(long count)
{
    char block[65536];
    long done = 0;
    while (done < count) {
        const long n = count - done < long(sizeof block) ? count - done : long(sizeof block);
        for (long i = 0; i < n; ++i)
            block[i] = char((done + i) % 251);
        writeAll(STDOUT_FILENO, block, size_t(n));
        done += n;
    }
}

void writeCount(long count)
{
    std::string block;
    for (long k = 1; k <= count; ++k) {
        block += std::to_string(k);
        block += '\n';
        if (block.size() >= 60000) {
            writeText(STDOUT_FILENO, block);
            block.clear();
        }
    }
    writeText(STDOUT_FILENO, block);
}

void readInput()
{
    char block[4096];
    long total = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += n;
    }
    writeText(STDOUT_FILENO, "stdin-bytes=" + std::to_string(total) + "\n");
}

void listDescriptors()
{
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return;
    std::string list;
    while (dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == ::dirfd(dir))
            continue;
        appendItem(list, entry->d_name);
    }
    ::closedir(dir);
    writeText(STDOUT_FILENO, "fds=" + list + "\n");
}

void writeSignalState()
{
    std::string ignored;
    std::string blocked;
    sigset_t mask;
    ::sigprocmask(SIG_SETMASK, nullptr, &mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction action;
        if (::sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            appendItem(ignored, std::to_string(sig));
        if (::sigismember(&mask, sig) == 1)
            appendItem(blocked, std::to_string(sig));
    }
    writeText(STDOUT_FILENO, "ignored=" + ignored + "\nblocked=" + blocked + "\n");
}

void forkGrandchild(long ms, const char *text)
{
    if (::fork() == 0) {
        sleepMs(ms);
        writeText(STDOUT_FILENO, text);
        ::_exit(0);
    }
}

void escape(long ms)
{
    if (::fork() == 0) {
        ::setsid();
        writeText(STDOUT_FILENO, "escaped-pid=" + std::to_string(::getpid()) + "\n");
        sleepMs(ms);
        ::_exit(0);
    }
}

void writeDirectory()
{
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer))
        writeText(STDOUT_FILENO, std::string(buffer) + "\n");
}

void appendToFile(const char *path, const char *text)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        writeText(STDERR_FILENO, std::string("cannot open ") + path + "\n");
        ::_exit(101);
    }
    writeText(fd, text);
    ::close(fd);
}

void forkQuiet(long ms)
{
    if (::fork() == 0) {
        ::signal(SIGTERM, SIG_IGN);
        writeText(STDOUT_FILENO, "quiet-pid=" + std::to_string(::getpid()) + "\n");
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
        sleepMs(ms);
        ::_exit(0);
    }
}

void chain(long depth, long ms)
{
    while (depth > 1 && ::fork() == 0)
        --depth;
    writeText(STDOUT_FILENO, "chain-pid=" + std::to_string(::getpid()) + "\n");
    sleepMs(ms);
    ::_exit(0);
}

void endBySignal(int sig)
{
    ::signal(sig, SIG_DFL);
    sigset_t set;
    ::sigemptyset(&set);
    ::sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(127); // a signal that does not end a process
}

sigset_t releaseSignal()
{
    sigset_t set;
    ::sigemptyset(&set);
    ::sigaddset(&set, SIGUSR1);
    return set;
}

void blockRelease()
{
    const sigset_t set = releaseSignal();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void awaitRelease()
{
    const sigset_t set = releaseSignal();
    int received = 0;
    while (::sigwait(&set, &received) != 0) {
    }
}

// SIGUSR1 is blocked before the pid is written, so a release sent as soon as
// the test has read it cannot be lost.
void hold()
{
    blockRelease();
    writeText(STDOUT_FILENO, "held-pid=" + std::to_string(::getpid()) + "\n");
    awaitRelease();
}

void forkHoldingGrandchild(const char *text)
{
    if (::fork() == 0) {
        hold();
        writeText(STDOUT_FILENO, text);
        ::_exit(0);
    }
}

// Carries out the command at argv[i]; returns the index of the next one.
int runCommand(char **argv, int i, int argc)
{
    const std::string command = argv[i];
    auto arg = [&](int k) -> const char * { return i + k < argc ? argv[i + k] : ""; };
    if (command == "print") {
        writeText(STDOUT_FILENO, arg(1));
        return i + 2;
    }
    if (command == "hex") {
        writeHex(arg(1));
        return i + 2;
    }
    if (command == "stderr") {
        writeText(STDERR_FILENO, arg(1));
        return i + 2;
    }
    if (command == "bytes") {
        writePattern(std::atol(arg(1)));
        return i + 2;
    }
    if (command == "count") {
        writeCount(std::atol(arg(1)));
        return i + 2;
    }
    if (command == "exit")
        ::_exit(std::atoi(arg(1)));
    if (command == "sleep") {
        sleepMs(std::atol(arg(1)));
        return i + 2;
    }
    if (command == "grandchild") {
        forkGrandchild(std::atol(arg(1)), arg(2));
        return i + 3;
    }
    if (command == "escape") {
        escape(std::atol(arg(1)));
        return i + 2;
    }
    if (command == "cwd") {
        writeDirectory();
        return i + 1;
    }
    if (command == "append") {
        appendToFile(arg(1), arg(2));
        return i + 3;
    }
    if (command == "env") {
        const char *value = ::getenv(arg(1));
        writeText(STDOUT_FILENO, value ? value : "");
        return i + 2;
    }
    if (command == "chain")
        chain(std::atol(arg(1)), std::atol(arg(2)));
    if (command == "quiet") {
        forkQuiet(std::atol(arg(1)));
        return i + 2;
    }
    if (command == "close-output") {
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
        return i + 1;
    }
    if (command == "stdin") {
        readInput();
        return i + 1;
    }
    if (command == "fds") {
        listDescriptors();
        return i + 1;
    }
    if (command == "ignore-term") {
        ::signal(SIGTERM, SIG_IGN);
        return i + 1;
    }
    if (command == "raise")
        endBySignal(std::atoi(arg(1)));
    if (command == "sigstate") {
        writeSignalState();
        return i + 1;
    }
    if (command == "grandchild-hold") {
        forkHoldingGrandchild(arg(1));
        return i + 2;
    }
    if (command == "block") {
        blockRelease();
        return i + 1;
    }
    if (command == "await") {
        awaitRelease();
        return i + 1;
    }
    if (command == "hold") {
        hold();
        return i + 1;
    }
    if (command == "pgid") {
        writeText(STDOUT_FILENO, "pid=" + std::to_string(::getpid()) +
                                     " pgid=" + std::to_string(::getpgrp()) + "\n");
        return i + 1;
    }
    if (command == "tty") {
        const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK);
        writeText(STDOUT_FILENO, fd >= 0 ? std::string("tty=opened\n")
                                         : "tty=errno " + std::to_string(errno) + "\n");
        if (fd >= 0)
            ::close(fd);
        return i + 1;
    }
    writeText(STDERR_FILENO, "unknown command: " + command + "\n");
    ::_exit(100);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc;)
        i = runCommand(argv, i, argc);
    return 0;
}
