/*
 * Launches the configured editor for a file position. open() expands the command, finds its
 * program and starts it detached; a failure at any of these steps goes to fail(), which tells the
 * user and returns false for open() to pass on.
 */
#include "app/output/editorlauncher.h"

#include "app/output/editorcommand.h"
#include "core/model/messagesink.h"
#include "core/model/titles.h"

#include <QProcess>
#include <QStandardPaths>

namespace EditorLauncher {

namespace {

bool fail(const QString &command, const QString &reason)
{
    Messages::show(QStringLiteral("The editor command \"") + command +
                       QStringLiteral("\" could not be started: ") + reason +
                       QStringLiteral("\nFile > Preferences... sets the command."),
                   MsgButtons::Ok, MsgIcon::Exclamation, Titles::ApplicationTitle());
    return false;
}

} // namespace

bool open(const QString &file, int line, int column)
{
    const QString command = EditorCommand::current();
    const QStringList arguments = EditorCommand::arguments(command, file, line, column);
    if (arguments.isEmpty() || arguments.constFirst().isEmpty())
        return fail(command, QStringLiteral("it names no program"));
    const QString program = QStandardPaths::findExecutable(arguments.constFirst());
    // A name with a slash is a path and is tried even when the lookup failed, so the message can
    // carry the error of the start itself.
    if (program.isEmpty() && !arguments.constFirst().contains(u'/'))
        return fail(command, QStringLiteral("no program ") + arguments.constFirst() +
                                 QStringLiteral(" was found in PATH"));
    QProcess process;
    process.setProgram(program.isEmpty() ? arguments.constFirst() : program);
    process.setArguments(arguments.mid(1));
    // The editor outlives this call and must not read from the input of this program.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return fail(command, process.errorString());
    return true;
}

} // namespace EditorLauncher
