/*
 * Supplies the table for assembler output, with one rule that reports and one that marks a scope,
 * and a cheap byte test.
 */
#include "core/diagnostics/assemblerrecogniser.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

AssemblerRecogniser::AssemblerRecogniser()
{
    m_rules = {
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+): (?<sev>Error|Warning|Info): (?<msg>.*)$)",
         Kind::Report, Severity::Error, "", ": Error: |: Warning: |: Info: "},
        {R"(^[^\s:][^:]*: Assembler messages:$)", Kind::Scope, Severity::Note, "",
         "Assembler messages:"},
    };
}

bool AssemblerRecogniser::mayMatch(QByteArrayView line) const
{
    // Holds the fixed text of both rules, so a new rule needs its text here too.
    return line.contains(": Error: ") || line.contains(": Warning: ") ||
           line.contains(": Info: ") || line.endsWith(": Assembler messages:");
}
