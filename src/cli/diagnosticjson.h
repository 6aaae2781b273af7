#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QByteArray>

// The line --diagnose prints for a diagnostic: one JSON object
// {"file", "line", "column", "severity", "message"} and a line break. file is
// the absolute path, message the first line of the message; file, line and
// column are null where the tool named none.
namespace DiagnosticJson {

QByteArray line(const Diagnostic &diagnostic);

} // namespace DiagnosticJson
