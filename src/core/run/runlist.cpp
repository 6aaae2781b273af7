/*
 * Turns compiler nodes into the argument lists that a run carries out. commandLineOf() makes each
 * complete list, and build(), buildOnly() and folderOf() differ in which nodes they pass to it.
 * Each text goes through the caller's substitute function, so substituted() can put one
 * Substitution behind a whole run list and ask it afterwards whether a text was refused. The "cd"
 * entries get special care when only some compilers run, because they decide the folder of those
 * that follow.
 */
#include "core/run/runlist.h"

#include "core/model/datanodes.h"
#include "core/run/runstep.h"
#include "core/run/substitution.h"

#include <QDir>

namespace RunList {

namespace {

void addIfNotEmpty(ArgumentList &line, const QString &text, const Substitute &substitute)
{
    if (!text.isEmpty())
        line.AddItem(substitute(text), -1);
}

void addParameter(ArgumentList &line, const DataNode &parameter, const Substitute &substitute)
{
    addIfNotEmpty(line, parameter.Value(), substitute);
    if (const DataNodes *values = parameter.Childs()) {
        for (const DataNodePtr &value : *values) {
            if (value->Active())
                addIfNotEmpty(line, value->Value(), substitute);
        }
    }
}

ArgumentList commandLineOf(const DataNode &compiler, const Substitute &substitute)
{
    ArgumentList line = newCommandLine();
    // Added without the test for empty text that parameters get: item 1 must stay the program,
    // since RunStep reads item 1 as the program and takes the folder from the items after it.
    line.AddItem(substitute(compiler.Value()), -1);
    if (const DataNodes *parameters = compiler.Childs()) {
        for (const DataNodePtr &parameter : *parameters) {
            if (parameter->Active())
                addParameter(line, *parameter, substitute);
        }
    }
    return line;
}

} // namespace

ArgumentList commandLine(const DataNode &compiler, const Substitute &substitute)
{
    return commandLineOf(compiler, substitute);
}

ArgumentList newCommandLine()
{
    ArgumentList line;
    line.SetSeparator(QStringLiteral(" "));
    line.SetQuoteStart(QStringLiteral("\""));
    line.SetQuoteEnd(QStringLiteral("\""));
    return line;
}

QList<ArgumentList> build(const DataNodes *compilers, const Substitute &substitute)
{
    QList<ArgumentList> runList;
    if (!compilers)
        return runList;
    for (const DataNodePtr &compiler : *compilers) {
        if (compiler->Active())
            runList.append(commandLineOf(*compiler, substitute));
    }
    return runList;
}

Built substituted(const DataNodes *compilers, const DataNodes *variables,
                  const ProjectContext &context, const QList<int> *positions)
{
    Substitution substitution(variables, context);
    // Holds a reference to the local substitution, so it must not be kept beyond this call.
    const Substitute substitute = [&substitution](const QString &text) {
        return substitution.expand(text).text;
    };
    Built built;
    built.entries =
        positions ? buildOnly(compilers, *positions, substitute) : build(compilers, substitute);
    // Read only after the lists are built, because the texts are expanded while building.
    built.error = substitution.firstError();
    if (!built.ok())
        built.entries.clear();
    return built;
}

} // namespace RunList

namespace RunList {

// A chosen compiler runs in the folder that a full run would give it: the
// active "cd" entries before it are carried out first (they are the chosen
// steps' folder, not steps the user chose). Those after the last chosen one
// change nothing that runs, and are left out.
QString folderOf(const DataNodes *compilers, int position, const Substitute &substitute,
                 const QString &start)
{
    QString folder = start;
    if (!compilers)
        return folder;
    // Item() counts from 1: for position 3 entries 1 and 2 are looked at, and for position 1 none,
    // which leaves `start` as it is.
    for (int k = 1; k < position && k <= compilers->Count(); ++k) {
        const DataNode &compiler = *compilers->Item(k);
        if (!compiler.Active())
            continue;
        // The program text alone settles whether this is a "cd", so the parameters of other
        // compilers are not substituted here.
        ArgumentList program = newCommandLine();
        program.AddItem(substitute(compiler.Value()), -1);
        if (!RunStep::isDirectoryChange(program))
            continue;
        const QString to = RunStep::directoryOf(commandLineOf(compiler, substitute));
        // A relative folder is taken from the one reached so far, an absolute one replaces it:
        // from /a/b, "../c" gives /a/c.
        if (!to.isEmpty())
            folder = QDir::cleanPath(QDir(folder).absoluteFilePath(to));
    }
    return folder;
}

QList<ArgumentList> buildOnly(const DataNodes *compilers, const QList<int> &positions,
                              const Substitute &substitute)
{
    QList<ArgumentList> runList;
    if (!compilers)
        return runList;
    QList<ArgumentList> folders; // the "cd" entries since the last chosen one
    int position = 0;
    for (const DataNodePtr &compiler : *compilers) {
        // The count must go up for inactive compilers too, as positions count them all. With
        // position 3 chosen, an active "cd" at 1 and another program at 2, the result is entries 1
        // and 3.
        if (positions.contains(++position)) {
            runList.append(folders);
            // Emptied so that the next chosen compiler does not repeat changes already in the
            // list.
            folders.clear();
            runList.append(commandLineOf(*compiler, substitute));
        } else if (compiler->Active()) {
            ArgumentList program = newCommandLine();
            program.AddItem(substitute(compiler->Value()), -1);
            if (RunStep::isDirectoryChange(program))
                folders.append(commandLineOf(*compiler, substitute));
        }
    }
    return runList;
}

} // namespace RunList
