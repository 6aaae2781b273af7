#pragma once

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

// True when options ask for a report, so that the run must be recorded.
bool wanted(const RunnerOptions &options);

// Writes the reports options ask for. suiteName names the JUnit testsuite.
// False when the JUnit file could not be written (the reason is on errors).
bool write(const RunnerOptions &options, const RunRecorder &recorder, const QString &suiteName,
           OutputStream &output, OutputStream &errors);

// With --baseline: compares the recorded diagnostics with the baseline file
// and tells the outcome on errors. Returns 0 when no error or warning is
// new, 1 when one is, 2 when the baseline cannot be read. 0 without it.
int compareWithBaseline(const RunnerOptions &options, const RunRecorder &recorder,
                        OutputStream &errors);

// Reads the log options.diagnoseLog ("-": standard input) and prints its
// diagnostics; returns the exit status (2 when the log cannot be read).
int diagnose(const RunnerOptions &options, OutputStream &output, OutputStream &errors);

} // namespace CiReports
