#include "cli/shellscript.h"

#include "core/run/runstep.h"

namespace ShellScript {

namespace {

// One line of the script: the command and, for a step that cannot be
// carried out, a comment saying why.
struct Line
{
    QString command;
    QString comment;
};

bool holdsNul(const ArgumentList &entry)
{
    for (const QString &item : entry.Items()) {
        if (item.contains(QChar(u'\0')))
            return true;
    }
    return false;
}

Line directoryChange(const ArgumentList &entry)
{
    const QString folder = RunStep::directoryOf(entry);
    // chdir("") fails, while `cd ''` may stay where it is.
    if (folder.isEmpty())
        return {QStringLiteral("false"), QStringLiteral("cd to the empty folder name")};
    const QString path = folder.startsWith(u'/') ? folder : QStringLiteral("./") + folder;
    return {QStringLiteral("cd -P -- ") + quoted(path), QString()};
}

// bash's exec (also as sh, also in POSIX mode) takes a program name that
// starts with "-" for options of its own, and needs "--" before it; dash's
// exec takes no options and would look for a program "--". The word
// ${BASH_VERSION+--} is "--" in bash alone and vanishes elsewhere.
QString execFor(const ArgumentList &entry)
{
    const QStringList items = entry.Items();
    const bool optionLike = !items.isEmpty() && items.constFirst().startsWith(u'-');
    return optionLike ? QStringLiteral("exec ${BASH_VERSION+--} ") : QStringLiteral("exec ");
}

Line commandLine(const ArgumentList &entry)
{
    return {u'(' + execFor(entry) + entry.JoinedText() + QStringLiteral(") </dev/null 2>&1"),
            QString()};
}

Line stepLine(const ArgumentList &entry)
{
    // A NUL cannot reach a program or a folder: the run fails such a step.
    if (holdsNul(entry))
        return {QStringLiteral("false"), QStringLiteral("a text holding a NUL character")};
    return RunStep::isDirectoryChange(entry) ? directoryChange(entry) : commandLine(entry);
}

} // namespace

QString quoted(const QString &text)
{
    ArgumentList word;
    word.AddItem(text, -1);
    return word.JoinedText();
}

QString of(const QList<ArgumentList> &entries, bool failFast)
{
    const QString onFailure =
        failFast ? QStringLiteral(" || exit 1") : QStringLiteral(" || status=1");
    QString script =
        QStringLiteral("#!/bin/sh\n"
                       "# The steps of a Kestrune run, as kestrune-run carries them out.\n"
                       "status=0\n");
    if (entries.isEmpty())
        script += QStringLiteral("status=1 # No compilers to run!\n");
    for (const ArgumentList &entry : entries) {
        const Line line = stepLine(entry);
        script += line.command + onFailure;
        if (!line.comment.isEmpty())
            script += QStringLiteral(" # ") + line.comment;
        script += u'\n';
    }
    return script + QStringLiteral("exit $status\n");
}

} // namespace ShellScript
