/*
 * Sets up two rows for messages about qmake's project files, told apart by the warning prefix.
 */
#include "core/diagnostics/qmakerecogniser.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

QmakeRecogniser::QmakeRecogniser()
{
    // The file group admits no colon, so "WARNING: a.pro:3: text" cannot match the second row as
    // an error.
    m_rules = {
        {R"(^WARNING: (?<file>[^\s:][^:]*\.(?:pro|pri|prf|conf)):(?<line>\d+): (?<msg>.*)$)",
         Kind::Report, Severity::Warning},
        {R"(^(?<file>[^\s:][^:]*\.(?:pro|pri|prf|conf)):(?<line>\d+): (?<msg>.*)$)", Kind::Report},
    };
}

bool QmakeRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains(".pro:") || line.contains(".pri:") || line.contains(".prf:") ||
           line.contains(".conf:");
}
