/*
 * Reads Free Pascal's messages through a two-row table, and takes the closing error count out of
 * that path to report it as a consequence.
 */
#include "core/diagnostics/pascalrecogniser.h"

#include "core/diagnostics/scanstate.h"

namespace {
using Kind = PatternRule::Kind;
} // namespace

PascalRecogniser::PascalRecogniser()
{
    m_rules = {
        {R"(^(?<file>[^\s(][^(]*)\((?<line>\d+)(?:,(?<col>\d+))?\) (?<sev>Error|Fatal|Warning|Note|Hint): (?<msg>.*)$)",
         Kind::Report},
        {R"(^(?<sev>Fatal|Error): (?<msg>.*)$)", Kind::Report},
    };
}

bool PascalRecogniser::recognise(const QString &line, ScanState &state)
{
    if (!line.contains(QLatin1String("errors compiling module")))
        return TableRecogniser::recognise(line, state);
    // Uses the first row, the one with a file and line, so that row must stay at the front of the
    // table.
    const QRegularExpressionMatch m = m_rules.front().expression.match(line);
    if (!m.hasMatch())
        return TableRecogniser::recognise(line, state);
    state.reportConsequence(PatternRules::diagnosticOf(m_rules.front(), m, state));
    return true;
}

bool PascalRecogniser::mayMatch(QByteArrayView line) const
{
    // The first row needs ") " between position and severity; the prefixes serve the second.
    return line.contains(") ") || line.startsWith("Fatal: ") || line.startsWith("Error: ");
}
