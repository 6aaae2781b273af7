/*
 * Joins compiler messages and places that are printed on separate lines into one diagnostic.
 * recognise() parks a header in m_open until the next line shows whether a place follows, and a
 * panic in m_panic until the next line gives its message; both then go to ScanState::report().
 * finish() hands over whatever is still parked, so it has to be called after the last line or a
 * final header is lost.
 */
#include "core/diagnostics/rustrecogniser.h"

#include "core/diagnostics/scanstate.h"

namespace {
using Kind = PatternRule::Kind;
} // namespace

RustRecogniser::RustRecogniser()
    : m_header(R"(^(?<sev>error|warning)(?:\[(?<code>[A-Z]\d+)\])?: (?<msg>.*)$)", Kind::Report)
    , m_arrow(R"(^\s*--> (?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+)$)", Kind::Report)
    , m_summary(QStringLiteral(
          R"(^(?:aborting due to|\d+ warnings? emitted|could not compile|build failed)|warnings? emitted$)"))
    , m_panicAt(
          R"(^thread '[^']*'(?: \(\d+\))? panicked at (?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+):$)",
          Kind::Report)
    , m_panicQuoted(
          R"(^thread '[^']*'(?: \(\d+\))? panicked at '(?<msg>.*)', (?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+)$)",
          Kind::Report)
{
    m_summary.optimize();
}

bool RustRecogniser::mayMatch(QByteArrayView line) const
{
    // A panic's message line can be any text and may fail all of these tests; isPending() is what
    // tells that it is awaited.
    return line.startsWith("error") || line.startsWith("warning") || line.contains("--> ") ||
           line.startsWith("thread '");
}

bool RustRecogniser::recognise(const QString &line, ScanState &state)
{
    // Tested before everything else, as the message may itself look like a header. The exchange
    // empties m_panic, so exactly one line is taken as the message.
    if (m_panic) {
        Diagnostic d = *std::exchange(m_panic, std::nullopt);
        d.message = line.trimmed().isEmpty() ? QStringLiteral("panicked") : line.trimmed();
        state.report(std::move(d));
        return true;
    }
    if (line.startsWith(QLatin1String("thread '"))) {
        if (const QRegularExpressionMatch m = m_panicAt.expression.match(line); m.hasMatch()) {
            m_panic = PatternRules::diagnosticOf(m_panicAt, m, state);
            return true;
        }
        if (const QRegularExpressionMatch m = m_panicQuoted.expression.match(line); m.hasMatch()) {
            state.report(PatternRules::diagnosticOf(m_panicQuoted, m, state));
            return true;
        }
    }
    if (m_open) {
        if (const QRegularExpressionMatch m = m_arrow.expression.match(line); m.hasMatch()) {
            const Diagnostic at = PatternRules::diagnosticOf(m_arrow, m, state);
            Diagnostic d = *std::exchange(m_open, std::nullopt);
            d.placeAt(at);
            state.report(std::move(d));
            return true;
        }
        // The place follows the header directly; anything else means it has none.
        finish(state);
    }
    // The line that just closed a header gets here too, so two headers in a row give two
    // diagnostics, the first without a place.
    const QRegularExpressionMatch m = m_header.expression.match(line);
    if (!m.hasMatch())
        return false;
    // The line is claimed but nothing is opened: "error: aborting due to 2 previous errors" adds
    // no entry.
    if (m_summary.match(m.capturedView(u"msg")).hasMatch())
        return true;
    m_open = PatternRules::diagnosticOf(m_header, m, state);
    return true;
}

void RustRecogniser::finish(ScanState &state)
{
    if (m_panic)
        state.report(*std::exchange(m_panic, std::nullopt));
    if (m_open)
        state.report(*std::exchange(m_open, std::nullopt));
}
