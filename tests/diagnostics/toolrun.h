#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// Runs real compilers and build tools on small broken sources in a temporary
// folder, for the recogniser tests.
namespace ToolRun {

struct Output
{
    bool ran = false; // false: the program is not installed
    QByteArray bytes; // standard output and standard error, merged
};

// True when program can be found in PATH.
bool installed(const QString &program);

// Writes files (name to text; names may hold folders) under directory.
bool writeFiles(const QString &directory, const QMap<QString, QByteArray> &files);

// Runs command (program and arguments, never through a shell) in directory
// with LC_ALL=C, so that the tools quote with ASCII, and waits for its end.
// environment adds or replaces variables (LC_ALL and LOCPATH for a run in
// another language).
Output run(const QString &directory, const QStringList &command,
           const QMap<QString, QString> &environment = {});

// The diagnostics of output read as one step run in directory.
std::vector<Diagnostic> diagnose(const QByteArray &output, const QString &directory);

// "severity file:line:col message" with file relative to directory (absolute
// when outside it, "-" for none), for comparing with expected rows.
QString compact(const Diagnostic &diagnostic, const QString &directory);

// Compares diagnostics with expected rows of the compact form in which each
// message may be given by its beginning only. Empty when they agree, else
// what differs.
QString mismatch(const std::vector<Diagnostic> &found, const QStringList &expected,
                 const QString &directory);

} // namespace ToolRun
