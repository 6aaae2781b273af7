#include "app/output/editorlauncher.h"

#include "app/output/editorcommand.h"
#include "core/model/messagesink.h"
#include "core/model/titles.h"
#include "core/run/exitwatcher.h"

#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <vector>

namespace EditorLauncher {

namespace {

bool fail(const QString &command, const QString &reason)
{
    Messages::show(QStringLiteral("The editor command \"") + command +
                       QStringLiteral("\" could not be started: ") + reason +
                       QStringLiteral("\nFile > Preferences... sets the command."),
                   MsgButtons::Ok, MsgIcon::Exclamation, modMain::ApplicationTitle());
    return false;
}

// posix_spawn() reports a program that cannot be started (a missing file,
// an argument list too long for the system) to the caller, with its reason.
// The editor gets a session of its own and no input; it is reaped when it
// ends, so that no zombie stays.
bool startDetached(const QString &program, const QStringList &arguments, QString *reason)
{
    std::vector<QByteArray> bytes;
    bytes.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &item : bytes)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int failed =
        ::posix_spawn(&pid, bytes.front().constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        *reason = qt_error_string(failed);
        return false;
    }
    (new ExitWatcher(pid))->detach();
    return true;
}

} // namespace

bool open(const QString &file, int line, int column)
{
    const QString command = EditorCommand::current();
    const QStringList arguments = EditorCommand::arguments(command, file, line, column);
    if (arguments.isEmpty() || arguments.constFirst().isEmpty())
        return fail(command, QStringLiteral("it names no program"));
    const QString program = QStandardPaths::findExecutable(arguments.constFirst());
    if (program.isEmpty() && !arguments.constFirst().contains(u'/'))
        return fail(command, QStringLiteral("no program ") + arguments.constFirst() +
                                 QStringLiteral(" was found in PATH"));
    QString reason;
    if (!startDetached(program.isEmpty() ? arguments.constFirst() : program, arguments.mid(1),
                       &reason))
        return fail(command, reason);
    return true;
}

} // namespace EditorLauncher
