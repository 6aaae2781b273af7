/*
 * Reads two layouts of the same messages. One-line messages go through the rule table of
 * TableRecogniser, while blocks are followed here: the opening line sets m_block, one source line
 * may follow, and each marker line becomes a diagnostic at the block's place. The first line that
 * fits neither ends the block.
 */
#include "core/diagnostics/shellcheckrecogniser.h"

#include "core/diagnostics/scanstate.h"

ShellCheckRecogniser::ShellCheckRecogniser()
    : m_blockStart(R"(^In (?<file>\S.*) line (?<line>\d+):$)", PatternRule::Kind::Report)
    , m_marker(R"(^(?<indent>\s*)\^[-^]*\s*(?<code>SC\d+) \((?<sev>\w+)\): (?<msg>.*)$)",
               PatternRule::Kind::Report)
{
    m_rules = {
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+): (?<sev>error|warning|note|style|info): (?<msg>.* \[SC\d+\])$)",
         PatternRule::Kind::Report},
    };
}

bool ShellCheckRecogniser::mayMatch(QByteArrayView line) const
{
    return (line.endsWith(']') && line.contains("[SC")) ||
           (line.startsWith("In ") && line.endsWith(':') && line.contains(" line "));
}

bool ShellCheckRecogniser::recognise(const QString &line, ScanState &state)
{
    if (m_block) {
        if (const QRegularExpressionMatch m = m_marker.expression.match(line); m.hasMatch()) {
            Diagnostic d = PatternRules::diagnosticOf(m_marker, m, state);
            d.placeAt(*m_block);
            // The block gives only file and line; the column comes from the marker's indent, so
            // five spaces before the caret mean column 6.
            d.column = int(m.capturedLength(u"indent")) + 1;
            d.message += QStringLiteral(" [") + m.captured(u"code") + u']';
            state.report(std::move(d));
            return true;
        }
        // Only one line passes as source, and marker lines are tested before it. A second other
        // line ends the block and, unless empty, is tried below as a new start.
        if (!m_sawSource && !line.isEmpty()) {
            m_sawSource = true;
            return true;
        }
        m_block.reset();
        if (line.isEmpty())
            return true;
    }
    if (const QRegularExpressionMatch m = m_blockStart.expression.match(line); m.hasMatch()) {
        m_block = PatternRules::diagnosticOf(m_blockStart, m, state);
        m_sawSource = false;
        return true;
    }
    return TableRecogniser::recognise(line, state);
}

void ShellCheckRecogniser::finish(ScanState &state)
{
    (void)state;
    // m_block holds a place without a message, so there is nothing to report.
    m_block.reset();
}
