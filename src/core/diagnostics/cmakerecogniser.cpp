/*
 * Reads CMake's messages in two shapes: a one-line form reported at once, and a header naming a
 * file, kept in m_open while its first indented paragraph is gathered. An unindented line also
 * ends that message and is then tried as the start of another.
 */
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
        const QString text = line.trimmed();
        if (text.isEmpty()) {
            // A blank line ends the first paragraph (blank lines before it
            // are CMake's layout).
            if (m_inParagraph)
                finish(state);
            return true;
        }
        // The paragraph's first line replaces the message the header gave; later ones are joined
        // to it by a blank.
        if (line.startsWith(u' ')) {
            if (m_inParagraph)
                m_open->message += u' ' + text;
            else
                m_open->message = text;
            m_inParagraph = true;
            return true;
        }
        finish(state);
    }
    if (const QRegularExpressionMatch m = m_header.expression.match(line); m.hasMatch()) {
        m_open = PatternRules::diagnosticOf(m_header, m, state);
        // The file is looked up from CMake's source folder, so the path from diagnosticOf() is
        // replaced and its candidates are dropped.
        m_open->path = ScanState::pathIn(state.cmakeSourceDirectory(), m_open->fileText);
        m_open->fileState = -1;
        m_open->candidates.clear();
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
    // Left set, it would let a layout blank end the next message before its text.
    m_inParagraph = false;
    if (m_open)
        state.report(*std::exchange(m_open, std::nullopt));
}
