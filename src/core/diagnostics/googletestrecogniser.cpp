/*
 * Gathers a failed assertion and the lines below it into one diagnostic. recognise() opens it at a
 * ": Failure" line and collects text in m_message; finish() joins the text and reports it. A
 * status line, a further failure or the line limit closes it, and so must a call of finish() at
 * the end of the output.
 */
#include "core/diagnostics/googletestrecogniser.h"

#include "core/diagnostics/scanstate.h"
#include <QStringList>

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

GoogleTestRecogniser::GoogleTestRecogniser()
    : m_failure(R"(^(?:\d+: )?(?<file>[^\s:][^:]*):(?<line>\d+): Failure$)", Kind::Report)
{}

bool GoogleTestRecogniser::mayMatch(QByteArrayView line) const
{
    return line.endsWith(": Failure");
}

bool GoogleTestRecogniser::recognise(const QString &line, ScanState &state)
{
    if (const QRegularExpressionMatch m = m_failure.expression.match(line); m.hasMatch()) {
        finish(state);
        m_open = PatternRules::diagnosticOf(m_failure, m, state);
        return true;
    }
    if (!m_open)
        return false;
    static const QRegularExpression ctestPrefix(QStringLiteral("^\\d+: "));
    QString text = line;
    text.remove(ctestPrefix);
    // After 20 message lines the diagnostic is closed; the line that closes it is not consumed, so
    // it stays free for others.
    if (text.startsWith(u'[') || m_message.size() >= 20) {
        finish(state);
        return false;
    }
    m_message.append(text);
    return true;
}

void GoogleTestRecogniser::finish(ScanState &state)
{
    if (!m_open)
        return;
    // Emptying m_open first makes a second finish() do nothing.
    Diagnostic d = *std::exchange(m_open, std::nullopt);
    while (!m_message.isEmpty() && m_message.constLast().trimmed().isEmpty())
        m_message.removeLast();
    d.message = m_message.isEmpty() ? QStringLiteral("Failure") : m_message.join(u'\n');
    m_message.clear();
    state.report(std::move(d));
}
