/*
 * Fills the rule table with the two forms of one message, which the inherited recognise() then
 * matches.
 */
#include "core/diagnostics/typescriptrecogniser.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

TypeScriptRecogniser::TypeScriptRecogniser()
{
    m_rules = {
        {R"(^(?<file>[^\s(][^(]*)\((?<line>\d+),(?<col>\d+)\): (?<sev>error|warning) (?<msg>TS\d+: .*)$)",
         Kind::Report, Severity::Error, "", " TS"},
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+) - (?<sev>error|warning) (?<msg>TS\d+: .*)$)",
         Kind::Report, Severity::Error, "", " TS"},
    };
}

bool TypeScriptRecogniser::mayMatch(QByteArrayView line) const
{
    // Both expressions need a space before "TS", so a line without that text can match neither.
    return line.contains(" TS");
}
