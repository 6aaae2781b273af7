/*
 * Reads messages that stand below a line naming their file. recognise() keeps a slash-led line
 * without a colon as that file, then takes message lines as long as they follow without a gap. A
 * reported message moves m_lastLine on, so a run of them shares one file.
 */
#include "core/diagnostics/eslintrecogniser.h"

#include "core/diagnostics/scanstate.h"

EslintRecogniser::EslintRecogniser()
    : m_message(
          R"(^\s+(?<line>\d+):(?<col>\d+)\s+(?<sev>error|warning)\s+(?<msg>.*?)(?:\s\s+(?<rule>[\w@/-]+))?$)",
          PatternRule::Kind::Report)
{}

bool EslintRecogniser::mayMatch(QByteArrayView line) const
{
    return line.startsWith('/') ||
           (line.startsWith("  ") && (line.contains("  error  ") || line.contains("  warning  ")));
}

bool EslintRecogniser::recognise(const QString &line, ScanState &state)
{
    if (line.startsWith(u'/')) {
        // Perhaps the file of the messages below; others may read it too.
        if (!line.contains(u':')) {
            m_file = line;
            m_lastLine = state.outputLine();
        }
        return false;
    }
    if (m_file.isEmpty() || state.outputLine() != m_lastLine + 1)
        return false;
    const QRegularExpressionMatch m = m_message.expression.match(line);
    if (!m.hasMatch())
        return false;
    Diagnostic d = PatternRules::diagnosticOf(m_message, m, state);
    // The expression has no file group, so the place comes from m_file.
    const Diagnostic at = state.located(m_file, d.line, d.column, d.severity, d.message);
    d.fileText = at.fileText;
    d.path = at.path;
    d.fileState = at.fileState;
    if (m.hasCaptured(u"rule"))
        d.message += QStringLiteral(" [") + m.captured(u"rule") + u']';
    state.report(std::move(d));
    m_lastLine = state.outputLine();
    return true;
}
