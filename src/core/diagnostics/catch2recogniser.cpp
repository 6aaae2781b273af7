/*
 * Gathers a failed assertion into one diagnostic: recognise() opens it at the "FAILED:" line and
 * collects the trimmed lines below, and finish() joins and reports them.
 */
#include "core/diagnostics/catch2recogniser.h"

#include "core/diagnostics/scanstate.h"
#include <QStringList>

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

Catch2Recogniser::Catch2Recogniser()
    : m_failure(R"(^(?:\d+: )?(?<file>[^\s:][^:]*):(?<line>\d+): FAILED:$)", Kind::Report)
{}

bool Catch2Recogniser::mayMatch(QByteArrayView line) const
{
    return line.endsWith(": FAILED:");
}

bool Catch2Recogniser::recognise(const QString &line, ScanState &state)
{
    if (const QRegularExpressionMatch m = m_failure.expression.match(line); m.hasMatch()) {
        // A new failure may come before the blank line that would end the last one, so that one is
        // reported first.
        finish(state);
        m_open = PatternRules::diagnosticOf(m_failure, m, state);
        return true;
    }
    if (!m_open)
        return false;
    static const QRegularExpression ctestPrefix(QStringLiteral("^\\d+: "));
    QString text = line;
    text.remove(ctestPrefix);
    // The line that ends the message is taken but not added, so a 21st line is dropped.
    if (text.trimmed().isEmpty() || m_message.size() >= 20) {
        finish(state);
        return true;
    }
    m_message.append(text.trimmed());
    return true;
}

void Catch2Recogniser::finish(ScanState &state)
{
    if (!m_open)
        return;
    Diagnostic d = *std::exchange(m_open, std::nullopt);
    d.message = m_message.isEmpty() ? QStringLiteral("FAILED") : m_message.join(u'\n');
    m_message.clear();
    state.report(std::move(d));
}
