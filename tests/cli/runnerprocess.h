#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// kestrune-run started as a separate program, the way a terminal or CI
// starts it.
struct RunnerResult
{
    bool finished = false; // false: it did not end in time, or did not start
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

namespace RunnerProcess {

// The program, and the test helper that steps start.
QString runner();
QString child();

// Runs kestrune-run with `arguments` in `workingDirectory` (the current one
// when empty) to its end.
RunnerResult run(const QStringList &arguments, const QString &workingDirectory = QString());

// Runs `script` with /bin/sh in `workingDirectory` to its end.
RunnerResult runShell(const QByteArray &script, const QString &workingDirectory);

// The output with the durations of the status lines replaced by "T", so that
// two runs can be compared.
QByteArray maskDurations(const QByteArray &output);

} // namespace RunnerProcess
