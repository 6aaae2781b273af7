#pragma once

#include <QByteArray>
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

// Writes xml() to path through FileAccess::writeAll (synced, then renamed
// into place, so a failed write, a full disk too, leaves an existing report
// whole). False with the reason in error on failure.
bool write(const QString &path, const RunRecorder &recorder, const QString &suiteName,
           QString *error);

} // namespace JunitReport
