/*
 * Joins a two-line message into one diagnostic: the error is held in m_open until the next line
 * names its file or turns out not to. finish() reports one that is still held.
 */
#include "core/diagnostics/uicrecogniser.h"

#include "core/diagnostics/scanstate.h"

UicRecogniser::UicRecogniser()
    : m_error(R"(^(?:\S*/)?uic: Error in line (?<line>\d+), column (?<col>\d+) : (?<msg>.*)$)",
              PatternRule::Kind::Report)
    , m_file(R"(^File '(?<file>.+)' is not valid$)", PatternRule::Kind::Report)
{}

bool UicRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains("uic: ");
}

bool UicRecogniser::recognise(const QString &line, ScanState &state)
{
    if (m_open) {
        // Emptied before the report, so a held error goes out once and isPending() turns false.
        Diagnostic d = *std::exchange(m_open, std::nullopt);
        if (const QRegularExpressionMatch m = m_file.expression.match(line); m.hasMatch()) {
            const Diagnostic at =
                state.located(m.captured(u"file"), d.line, d.column, d.severity, d.message);
            d.fileText = at.fileText;
            d.path = at.path;
            d.fileState = at.fileState;
            state.report(std::move(d));
            return true;
        }
        // No file was named: the held error goes out as it is, and this line is still tried below
        // as a new error.
        state.report(std::move(d));
    }
    const QRegularExpressionMatch m = m_error.expression.match(line);
    if (!m.hasMatch())
        return false;
    m_open = PatternRules::diagnosticOf(m_error, m, state);
    return true;
}

void UicRecogniser::finish(ScanState &state)
{
    if (m_open)
        state.report(*std::exchange(m_open, std::nullopt));
}
