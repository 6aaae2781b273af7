/*
 * Keeps a failure in m_open until its location line arrives, and adds the lines of compared values
 * to its message meanwhile. Another failure, an unrelated line or finish() reports it without a
 * location instead, so a held failure is not lost.
 */
#include "core/diagnostics/qttestrecogniser.h"

#include "core/diagnostics/scanstate.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

QtTestRecogniser::QtTestRecogniser()
    : m_failure(R"(^(?:\d+: )?(?:FAIL!|XPASS|QFATAL) *: (?<msg>.*)$)", Kind::Report)
    , m_location(R"(^(?:\d+: )?\s+Loc: \[(?<file>.*)\((?<line>\d+)\)\]$)", Kind::Report)
{}

bool QtTestRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains("FAIL!") || line.contains("XPASS") || line.contains("QFATAL");
}

bool QtTestRecogniser::recognise(const QString &line, ScanState &state)
{
    if (const QRegularExpressionMatch m = m_failure.expression.match(line); m.hasMatch()) {
        // Reports a failure still waiting for its location before m_open is overwritten.
        finish(state);
        m_open = PatternRules::diagnosticOf(m_failure, m, state);
        m_linesSince = 0;
        return true;
    }
    if (!m_open)
        return false;
    if (const QRegularExpressionMatch m = m_location.expression.match(line); m.hasMatch()) {
        Diagnostic d = *std::exchange(m_open, std::nullopt);
        // Without a known file the failure is reported unplaced.
        if (m.capturedView(u"file") != u"Unknown file")
            d.placeAt(PatternRules::diagnosticOf(m_location, m, state));
        state.report(std::move(d));
        return true;
    }
    // The compared values, indented under the message.
    if (++m_linesSince <= 12 && line.contains(QLatin1String("   "))) {
        static const QRegularExpression ctestPrefix(QStringLiteral("^\\d+: "));
        QString text = line;
        // "7:    Actual   (1 + 1): 2" is added as "Actual   (1 + 1): 2".
        text.remove(ctestPrefix);
        m_open->message += u'\n' + text.trimmed();
        return true;
    }
    finish(state);
    return false;
}

void QtTestRecogniser::finish(ScanState &state)
{
    if (m_open)
        state.report(*std::exchange(m_open, std::nullopt));
}
