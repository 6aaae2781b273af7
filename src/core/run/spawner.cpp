#include "core/run/spawner.h"

#include "core/run/terminalhandoff.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <unistd.h>
#include <vector>

namespace Spawner {

namespace {

// The file actions of one spawn, destroyed on every path.
struct FileActions
{
    posix_spawn_file_actions_t value;
    int error = posix_spawn_file_actions_init(&value);
    FileActions() = default;
    ~FileActions()
    {
        if (error == 0)
            posix_spawn_file_actions_destroy(&value);
    }
    FileActions(const FileActions &) = delete;
    FileActions &operator=(const FileActions &) = delete;
};

int addDescriptors(posix_spawn_file_actions_t &actions, int inputFd, int outputFd, int terminalFd);
int addTerminal(posix_spawn_file_actions_t &actions, const QByteArray &terminalPath);

// The file actions of the last few spawns, kept for the next: each action
// added costs the C library a getrlimit() call, and the steps of a run take
// turns among a few descriptor numbers (and terminals, whose numbers the
// system hands out again). Spawns happen on one thread.
class ReusedFileActions
{
public:
    // The actions for these descriptors; null with *error set when they
    // cannot be made.
    const posix_spawn_file_actions_t *forDescriptors(int inputFd, int outputFd, int terminalFd,
                                                     int *error)
    {
        return find(Key{inputFd, outputFd, terminalFd, {}}, error,
                    [&](posix_spawn_file_actions_t &actions) {
                        return addDescriptors(actions, inputFd, outputFd, terminalFd);
                    });
    }

    // The actions that open the terminal at terminalPath as the standard
    // descriptors.
    const posix_spawn_file_actions_t *forTerminal(const QByteArray &terminalPath, int *error)
    {
        return find(Key{-1, -1, -1, terminalPath}, error, [&](posix_spawn_file_actions_t &actions) {
            return addTerminal(actions, terminalPath);
        });
    }

private:
    struct Key
    {
        int input = -1;
        int output = -1;
        int terminal = -1;
        QByteArray terminalPath;
        bool operator==(const Key &) const = default;
    };

    template<typename Build>
    const posix_spawn_file_actions_t *find(const Key &key, int *error, const Build &build)
    {
        *error = 0;
        for (Entry &entry : m_entries) {
            if (entry.actions && entry.key == key)
                return &entry.actions->value;
        }
        Entry &entry = m_entries[m_next];
        m_next = (m_next + 1) % Kept;
        entry.actions = std::make_unique<FileActions>();
        *error = entry.actions->error;
        if (*error == 0)
            *error = build(entry.actions->value);
        if (*error != 0) {
            entry.actions.reset();
            return nullptr;
        }
        entry.key = key;
        return &entry.actions->value;
    }

    struct Entry
    {
        Key key;
        std::unique_ptr<FileActions> actions;
    };
    static constexpr int Kept = 8;
    Entry m_entries[Kept];
    int m_next = 0;
};

ReusedFileActions s_fileActions;

// The attributes of one spawn, destroyed on every path.
struct Attributes
{
    posix_spawnattr_t value;
    int error = posix_spawnattr_init(&value);
    Attributes() = default;
    ~Attributes()
    {
        if (error == 0)
            posix_spawnattr_destroy(&value);
    }
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;
};

// terminalFd >= 0: the child makes its process group the foreground group of
// that terminal before it runs the program (with every signal still blocked,
// so that SIGTTOU cannot stop it), as the child of a job-control shell does.
int addDescriptors(posix_spawn_file_actions_t &actions, int inputFd, int outputFd, int terminalFd)
{
    int rc = posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    if (rc == 0)
        rc = posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    if (rc == 0)
        rc = posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    if (rc == 0 && terminalFd >= 0)
        rc = posix_spawn_file_actions_addtcsetpgrp_np(&actions, terminalFd);
    if (rc == 0)
        rc = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    return rc;
}

// True unless this program's session is known to have no controlling
// terminal. Only a session leader can come to have one (by opening a
// terminal), so for any other process the first "none" holds for good.
bool mayHaveControllingTerminal()
{
    static bool none = false;
    if (none)
        return false;
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // Any other error (no /dev/tty in a container, say) tells nothing.
    if (errno != ENXIO)
        return true;
    none = ::getsid(0) != ::getpid();
    return false;
}

// A child of a program that ignores or blocks signals must still behave like
// one started from a shell: `yes | head -1` inside a step has to end. A child
// that does not get the terminal must not be able to reach one: where this
// program has a controlling terminal the child starts a session of its own,
// without one, so nothing can stop it for reading or writing a terminal.
// Where there is none, the child's session has none either and a process
// group of its own is enough; a session costs the system a scheduling group
// for every process that starts one, which a run of short steps feels.
// Either way the child leads a process group of its own.
int setAttributes(posix_spawnattr_t &attributes, bool ownSession)
{
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    int rc = posix_spawnattr_setsigdefault(&attributes, &all);
    if (rc == 0)
        rc = posix_spawnattr_setsigmask(&attributes, &none);
    if (rc == 0)
        rc = posix_spawnattr_setpgroup(&attributes, 0);
    const short group = ownSession ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
    if (rc == 0)
        rc = posix_spawnattr_setflags(&attributes,
                                      group | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    return rc;
}

// Encodes the items; false when one cannot be an argv string.
bool encodeArguments(const QStringList &arguments, std::vector<QByteArray> &encoded)
{
    encoded.reserve(arguments.size());
    for (const QString &argument : arguments) {
        if (argument.contains(QChar(u'\0')))
            return false;
        encoded.push_back(QFile::encodeName(argument));
    }
    return true;
}

// NULL-terminated pointers into `items`, which must outlive them.
std::vector<char *> pointersTo(std::vector<QByteArray> &items)
{
    std::vector<char *> pointers;
    pointers.reserve(items.size() + 1);
    for (QByteArray &item : items)
        pointers.push_back(item.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The step opens the terminal after it has become a session leader (the
// spawn makes the session before it carries out the file actions), so the
// terminal becomes its controlling terminal and its group the foreground.
int addTerminal(posix_spawn_file_actions_t &actions, const QByteArray &terminalPath)
{
    int rc = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminalPath.constData(),
                                              O_RDWR, 0);
    if (rc == 0)
        rc = posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    if (rc == 0)
        rc = posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    if (rc == 0)
        rc = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    return rc;
}

} // namespace

QList<QByteArray> terminalEnvironment(const QList<QByteArray> &environment)
{
    QList<QByteArray> result;
    bool pager = false;
    bool gitPager = false;
    for (const QByteArray &entry : environment) {
        if (entry.startsWith("TERM="))
            continue;
        pager = pager || entry.startsWith("PAGER=");
        gitPager = gitPager || entry.startsWith("GIT_PAGER=");
        result.append(entry);
    }
    result.append("TERM=xterm-256color");
    if (!pager)
        result.append("PAGER=cat");
    if (!gitPager)
        result.append("GIT_PAGER=cat");
    return result;
}

Result startOnTerminal(const QStringList &arguments, const QByteArray &terminalPath)
{
    if (arguments.isEmpty())
        return {0, ENOENT};
    std::vector<QByteArray> encoded;
    if (!encodeArguments(arguments, encoded))
        return {0, EINVAL};
    std::vector<char *> argv = pointersTo(encoded);
    QList<QByteArray> current;
    for (char **entry = environ; *entry; ++entry)
        current.append(QByteArray(*entry));
    const QList<QByteArray> environment = terminalEnvironment(current);
    std::vector<QByteArray> envItems(environment.begin(), environment.end());
    std::vector<char *> envp = pointersTo(envItems);

    Attributes attributes;
    int rc = attributes.error;
    const posix_spawn_file_actions_t *actions = nullptr;
    if (rc == 0)
        actions = s_fileActions.forTerminal(terminalPath, &rc);
    if (rc == 0)
        rc = setAttributes(attributes.value, true);
    pid_t pid = 0;
    if (rc == 0)
        rc = posix_spawnp(&pid, argv.front(), actions, &attributes.value, argv.data(), envp.data());
    return {rc == 0 ? pid : 0, rc};
}

Result start(const QStringList &arguments, int inputFd, int outputFd)
{
    if (arguments.isEmpty())
        return {0, ENOENT};
    std::vector<QByteArray> encoded;
    if (!encodeArguments(arguments, encoded))
        return {0, EINVAL};
    std::vector<char *> argv = pointersTo(encoded);

    TerminalHandoff *terminal = TerminalHandoff::current();
    const bool lend = terminal && terminal->inForeground();
    if (lend) {
        terminal->aboutToLend();
        if (terminal->stepInputFd() >= 0)
            inputFd = terminal->stepInputFd();
    }

    Attributes attributes;
    int rc = attributes.error;
    const posix_spawn_file_actions_t *actions = nullptr;
    if (rc == 0)
        actions = s_fileActions.forDescriptors(inputFd, outputFd,
                                               lend ? terminal->terminalFd() : -1, &rc);
    if (rc == 0)
        rc = setAttributes(attributes.value, !lend && mayHaveControllingTerminal());
    pid_t pid = 0;
    if (rc == 0)
        rc = posix_spawnp(&pid, argv.front(), actions, &attributes.value, argv.data(), environ);
    if (lend && rc == 0)
        terminal->lentTo(pid);
    else if (lend)
        terminal->notLent();
    return {rc == 0 ? pid : 0, rc};
}

} // namespace Spawner
