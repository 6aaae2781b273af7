#pragma once

#include "core/run/argumentlist.h"

#include <QList>
#include <QString>

// The steps of a run list as a POSIX sh script that does what the run does:
// a "cd" entry becomes `cd -P -- FOLDER` (a relative folder written as
// ./FOLDER, so that CDPATH plays no part), any other entry its joined command
// line run with `exec` in a subshell (so that the program is looked up in
// PATH as a run does, never a shell builtin, function or keyword), with no
// input and its error output joined to its output (a program whose name
// starts with "-" runs the same under dash, bash and bash in POSIX mode). A failing step sets the
// script's exit status to 1 and the script goes on, or with `failFast` ends
// it at once. Entries that a run cannot carry out at all (a folder or an
// argument holding a NUL character, a "cd" to the empty folder name) fail in
// the script as well.
namespace ShellScript {

QString of(const QList<ArgumentList> &entries, bool failFast);

// `text` as one sh word.
QString quoted(const QString &text);

} // namespace ShellScript
