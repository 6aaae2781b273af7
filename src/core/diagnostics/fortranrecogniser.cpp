#include "core/diagnostics/fortranrecogniser.h"

#include "core/diagnostics/localisedseverities.h"
#include "core/diagnostics/scanstate.h"

namespace {

using Kind = PatternRule::Kind;

// The excerpt between the place and the message: a blank line, the source
// line and the marker line, twice when a message names two places.
constexpr int MaxExcerptLines = 8;

// gfortran's words in English and in its translations ("Fehler").
QByteArray severities()
{
    return QStringLiteral(R"((?<sev>Fatal Error|Error|Warning|Note|%1))")
        .arg(LocalisedSeverities::alternatives("gcc"))
        .toUtf8();
}

} // namespace

FortranRecogniser::FortranRecogniser()
    : m_placeLine(R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+)(?:-\d+)?:$)", Kind::Report)
    , m_messageLine(QByteArray("^" + severities() + R"((?: \(\d+\))?\s?[:\x{ff1a}] ?(?<msg>.*)$)")
                        .constData(),
                    Kind::Report)
    , m_oneLine(QByteArray(R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+)(?:-\d+)?: )" +
                           severities() + R"(\s?[:\x{ff1a}] ?(?<msg>.*)$)")
                    .constData(),
                Kind::Report)
{}

bool FortranRecogniser::mayMatch(QByteArrayView line) const
{
    return line.endsWith(':') || line.contains(" Error: ") || line.contains(" Warning: ");
}

bool FortranRecogniser::recognise(const QString &line, ScanState &state)
{
    if (m_place) {
        const QRegularExpressionMatch message = m_messageLine.expression.match(line);
        if (message.hasMatch()) {
            Diagnostic d = *m_place;
            const Diagnostic parsed = PatternRules::diagnosticOf(m_messageLine, message, state);
            d.severity = parsed.severity;
            d.message = parsed.message;
            m_place.reset();
            state.report(std::move(d));
            return true;
        }
        // A second place of the same message ("at (1) and (2)") keeps the first.
        if (++m_linesSincePlace <= MaxExcerptLines &&
            (line.isEmpty() || line.startsWith(u' ') ||
             m_placeLine.expression.match(line).hasMatch()))
            return true;
        m_place.reset();
    }
    const QRegularExpressionMatch oneLine = m_oneLine.expression.match(line);
    if (oneLine.hasMatch()) {
        state.report(PatternRules::diagnosticOf(m_oneLine, oneLine, state));
        return true;
    }
    const QRegularExpressionMatch place = m_placeLine.expression.match(line);
    if (!place.hasMatch())
        return false;
    m_place = PatternRules::diagnosticOf(m_placeLine, place, state);
    m_linesSincePlace = 0;
    return true;
}

void FortranRecogniser::finish(ScanState &state)
{
    (void)state;
    // A place without its message says nothing that can be listed.
    m_place.reset();
}
