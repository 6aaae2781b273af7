/*
 * Tries a table of rules on a line, leaving the plain case to PatternRules::apply and running its
 * own loop for a tool whose columns start at 0.
 */
#include "core/diagnostics/tablerecogniser.h"

#include "core/diagnostics/scanstate.h"

bool TableRecogniser::recognise(const QString &line, ScanState &state)
{
    if (!m_columnsFromZero)
        return PatternRules::apply(m_rules, line, state);
    for (const PatternRule &rule : m_rules) {
        if (!rule.mayMatch(state.lineBytes()))
            continue;
        const QRegularExpressionMatch match = rule.expression.match(line);
        if (!match.hasMatch())
            continue;
        Diagnostic d = PatternRules::diagnosticOf(rule, match, state);
        // Only a captured column is shifted, so 0 becomes 1; a message without one keeps the
        // column it has.
        if (rule.columnGroup > 0 && match.hasCaptured(rule.columnGroup))
            ++d.column;
        state.report(std::move(d));
        return true;
    }
    return false;
}
