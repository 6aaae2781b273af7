#pragma once

#include "core/run/argumentlist.h"

#include <QList>

#include <functional>

class DataNode;
class DataNodes;
class ProjectContext;

// Builds every command line of a run before the first one is carried out.
namespace RunList {

using Substitute = std::function<QString(const QString &)>;

// One argument list per active compiler of `compilers`, in order: the
// substituted program text (even when empty), then the substituted texts of
// its active parameters and of their active values. A parameter or value text
// that is empty before substitution adds no item; one that substitutes to the
// empty text adds an empty item. Values of inactive parameters are not visited.
QList<ArgumentList> build(const DataNodes *compilers, const Substitute &substitute);

struct Built
{
    QList<ArgumentList> entries; // empty when refused
    QString error;               // why the run cannot start; empty when it can
    bool ok() const { return error.isEmpty(); }
};

// build() with every text substituted from `variables` and the built-in
// variables of `context`. When a text is refused (a substitution limit), the
// run must not start: error says why and names the variable.
// With `positions`, only those compilers, as buildOnly() picks them.
Built substituted(const DataNodes *compilers, const DataNodes *variables,
                  const ProjectContext &context, const QList<int> *positions = nullptr);
// The argument list of one compiler, as build() makes it for each active
// one (whether or not this one is active).
ArgumentList commandLine(const DataNode &compiler, const Substitute &substitute);

// The command lines of only the compilers at `positions` (1-based among all
// compilers), in the project's order, each once, built as build() builds
// them; a named compiler runs even when it is not active. Before each, the
// active "cd" entries that come before it in the project (and after the
// previous named one), so that it runs in the folder a full run gives it.
// Positions outside the list are left out.
QList<ArgumentList> buildOnly(const DataNodes *compilers, const QList<int> &positions,
                              const Substitute &substitute);

// The folder the compiler at `position` (1-based) runs in when a run starts
// in `start`: `start` after the active "cd" entries before it, each taken
// relative to the one before, as written (whether the folders exist is for
// the run to find out). What Run selected and --only give it, too.
QString folderOf(const DataNodes *compilers, int position, const Substitute &substitute,
                 const QString &start);

// A new list with the separator " " and both quote settings `"`.
ArgumentList newCommandLine();

} // namespace RunList
