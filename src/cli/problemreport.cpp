/*
 * Formats one diagnostic as a newline-ended line, dropping the place and its colon when location()
 * is empty.
 */
#include "cli/problemreport.h"

namespace ProblemReport {

QString line(const Diagnostic &diagnostic)
{
    const QString place = diagnostic.location();
    return (place.isEmpty() ? QString() : place + QStringLiteral(": ")) +
           Diagnostic::severityName(diagnostic.severity) + QStringLiteral(": ") +
           diagnostic.summary() + u'\n';
}

} // namespace ProblemReport
