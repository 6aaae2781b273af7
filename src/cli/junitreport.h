#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class RunRecorder;

// A JUnit XML report of a run, as CI servers read it: one testsuite named
// after the project, one testcase per step named by its command line (and
// " (step N)" when another step has the same command line), with
// the step's time; a failing step gets a <failure> whose text holds its
// diagnostics and the last lines of its output.
namespace JunitReport {

// How many of a failing step's last output lines its failure shows.
constexpr int TailLines = 40;

QByteArray xml(const RunRecorder &recorder, const QString &suiteName);

// One testsuite of a report of several runs (the passes of a matrix).
struct Suite
{
    const RunRecorder *recorder = nullptr;
    QString name;
};

// A report with one testsuite per run, in the order given.
QByteArray xml(const QList<Suite> &suites);

// Writes xml() to path through FileAccess::writeAll (synced, then renamed
// into place, so a failed write, a full disk too, leaves an existing report
// whole). False with the reason in error on failure.
bool write(const QString &path, const RunRecorder &recorder, const QString &suiteName,
           QString *error);
bool write(const QString &path, const QList<Suite> &suites, QString *error);

} // namespace JunitReport
