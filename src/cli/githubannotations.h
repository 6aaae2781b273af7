#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QString>

// GitHub Actions workflow commands for diagnostics:
// "::error file=F,line=N,col=N::message" (warnings ::warning, notes ::notice).
namespace GithubAnnotations {

// A command's data (the message): % as %25, CR as %0D, LF as %0A.
QString escapeData(const QString &text);
// A property value (file=...): as data, and also : as %3A and , as %2C.
QString escapeProperty(const QString &text);

// The command line for a diagnostic, with its line break; a title (the
// pass of a matrix that found it) is added when not empty.
QString command(const Diagnostic &diagnostic, const QString &title = QString());

} // namespace GithubAnnotations
