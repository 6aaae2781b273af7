#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QString>

// The line --problems prints for a diagnostic, in the form compilers and
// editors know: "file:line:col: severity: message" (the absolute path; line
// and column left out where the tool gave none, the place where it named no
// file).
namespace ProblemReport {

QString line(const Diagnostic &diagnostic);

} // namespace ProblemReport
