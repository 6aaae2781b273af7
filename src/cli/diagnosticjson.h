#pragma once

#include "core/diagnostics/diagnostic.h"
#include "core/diagnostics/problemcomparison.h"

#include <QByteArray>

// The line --diagnose prints for a diagnostic: one JSON object
// {"file", "line", "column", "severity", "message"} and a line break. file is
// the absolute path, message the first line of the message; file, line and
// column are null where the tool named none.
namespace DiagnosticJson {

QByteArray line(const Diagnostic &diagnostic);

// Reads the problems of a file of such lines (a saved --save-problems or
// --diagnose output). Empty lines are skipped; false on a line that is not
// such an object, with the line's number in *error.
bool readProblems(const QByteArray &text, std::vector<ProblemComparison::Identity> *problems,
                  QString *error);

} // namespace DiagnosticJson
