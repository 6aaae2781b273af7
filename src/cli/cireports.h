#pragma once

#include "cli/junitreport.h"
#include "core/diagnostics/userpattern.h"

#include <QList>
#include <QString>

class OutputStream;
class RunRecorder;
struct RunnerOptions;

// The reports kestrune-run gives on a run's diagnostics for terminals and CI
// servers (--problems, --annotations=github, --junit), and --diagnose.
namespace CiReports {

// Why the --junit path cannot take the report, checked before anything
// runs: an existing file that is not a regular one, the project file, the
// log to read, or the file that standard output or error goes to (as
// /dev/stdout is). Empty when it can.
QString reportPathRefusal(const RunnerOptions &options);

// The patterns of the user's own: those of the preferences, then those of
// --pattern.
UserPatterns userPatterns(const RunnerOptions &options);

// True when options ask for a report, so that the run must be recorded.
bool wanted(const RunnerOptions &options);

// Writes the reports options ask for. suiteName names the JUnit testsuite.
// False when the JUnit file could not be written (the reason is on errors).
bool write(const RunnerOptions &options, const RunRecorder &recorder, const QString &suiteName,
           OutputStream &output, OutputStream &errors);

// With --baseline: compares the recorded diagnostics with the baseline file
// and tells the outcome on errors. Returns 0 when no error or warning is
// new, 1 when one is, 2 when the baseline cannot be read. 0 without it.
// passName, when not empty, names the pass of a matrix in the line.
int compareWithBaseline(const RunnerOptions &options, const RunRecorder &recorder,
                        OutputStream &errors, const QString &passName = QString());

// The reports of one pass of a matrix that are given as the pass ends:
// --problems after the pass's heading on standard error, --annotations with
// the pass as their title.
void writePass(const RunnerOptions &options, const RunRecorder &recorder, const QString &passName,
               OutputStream &output, OutputStream &errors);
// The report files of a matrix after its last pass: --junit with one
// testsuite per pass, --save-problems with the problems of every pass.
// False when one could not be written (the reason is on errors).
bool writeFiles(const RunnerOptions &options, const QList<JunitReport::Suite> &passes,
                OutputStream &errors);

// Reads the log options.diagnoseLog ("-": standard input) and prints its
// diagnostics; returns the exit status (2 when the log cannot be read).
int diagnose(const RunnerOptions &options, OutputStream &output, OutputStream &errors);

} // namespace CiReports
