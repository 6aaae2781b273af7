#include "core/diagnostics/cmakerecogniser.h"

#include "core/diagnostics/scanstate.h"

namespace {
using Kind = PatternRule::Kind;
} // namespace

CMakeRecogniser::CMakeRecogniser()
    : m_header(
          R"(^CMake (?<sev>Error|Warning|Deprecation Warning|Deprecation Error)(?: \(dev\))? (?:at|in) (?<file>[^:]+?)(?::(?<line>\d+))?(?: \((?<msg>[^)]*)\))?:$)",
          Kind::Report)
    , m_oneLine(R"(^CMake (?<sev>Error|Warning)(?: \(dev\))?: (?<msg>.*)$)", Kind::Report)
{}

bool CMakeRecogniser::mayMatch(QByteArrayView line) const
{
    return line.startsWith("CMake ");
}

bool CMakeRecogniser::recognise(const QString &line, ScanState &state)
{
    if (m_open) {
        if (line.trimmed().isEmpty())
            return true;
        if (line.startsWith(u' ')) {
            m_open->message = line.trimmed();
            finish(state);
            return true;
        }
        finish(state);
    }
    if (const QRegularExpressionMatch m = m_header.expression.match(line); m.hasMatch()) {
        m_open = PatternRules::diagnosticOf(m_header, m, state);
        return true;
    }
    if (const QRegularExpressionMatch m = m_oneLine.expression.match(line); m.hasMatch()) {
        state.report(PatternRules::diagnosticOf(m_oneLine, m, state));
        return true;
    }
    return false;
}

void CMakeRecogniser::finish(ScanState &state)
{
    if (m_open)
        state.report(*std::exchange(m_open, std::nullopt));
}
