/*
 * Gathers a message and the stacks under it into one error. A message line is first only a
 * candidate; the first frame after it opens m_error, and further frames collect in m_frames until
 * an empty line or finish() hands both to StackFrames::report.
 */
#include "core/diagnostics/valgrindrecogniser.h"

#include "core/diagnostics/scanstate.h"
#include "core/diagnostics/stackframes.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;

Severity severityOfMessage(QStringView message)
{
    if (message.contains(QLatin1String("possibly lost")) ||
        message.contains(QLatin1String("still reachable")))
        return Severity::Warning;
    return Severity::Error;
}

} // namespace

ValgrindRecogniser::ValgrindRecogniser()
    : m_line(R"(^==\d+== (?<msg>.*)$)", Kind::Report)
    , m_frame(
          R"(^==\d+==\s+(?:at|by) 0x[0-9A-Fa-f]+: (?<msg>.*?) \((?:(?<file>[^():]+):(?<line>\d+)|in .*)\)$)",
          Kind::Report, Severity::Note)
{}

bool ValgrindRecogniser::mayMatch(QByteArrayView line) const
{
    return line.startsWith("==");
}

bool ValgrindRecogniser::recognise(const QString &line, ScanState &state)
{
    if (!line.startsWith(QLatin1String("==")))
        return false; // the program's own output between valgrind's lines
    // Frames are tested first, because m_line would match them as well and take them for message
    // text.
    if (const QRegularExpressionMatch m = m_frame.expression.match(line); m.hasMatch()) {
        if (!m_error) {
            // A stack without a message before it is taken but not reported.
            if (m_candidate.isEmpty())
                return true;
            m_error = state.located(QString(), 0, 0, severityOfMessage(m_candidate),
                                    std::exchange(m_candidate, QString()));
            m_caption.clear();
        }
        Diagnostic frame = PatternRules::diagnosticOf(m_frame, m, state);
        // Under a caption the note reads "caption: in main", without one just "in main", which
        // tells the frames of a second stack from those of the first.
        frame.message = (m_caption.isEmpty() ? QString() : m_caption + QStringLiteral(": ")) +
                        QStringLiteral("in ") + frame.message;
        m_frames.push_back(std::move(frame));
        return true;
    }
    // The expression needs a space after the second "==", so a bare "==123==" does not match and
    // is handled as an end.
    const QRegularExpressionMatch m = m_line.expression.match(line);
    if (!m.hasMatch()) {
        // "==123==" alone: the end of a message.
        finish(state);
        return line.size() > 2 && line.back() == u'=';
    }
    const QStringView text = m.capturedView(u"msg");
    if (text.trimmed().isEmpty()) {
        finish(state);
        m_candidate.clear();
        return true;
    }
    // While an error is open, a text line does not start a new one: it becomes the caption of the
    // frames that follow.
    if (m_error) {
        // "  Address 0x... is 0 bytes after a block ...": the next stack's.
        m_caption = text.trimmed().toString();
        return true;
    }
    // A message line at the margin may be followed by its stack.
    m_candidate = text.startsWith(u' ') ? QString() : text.toString();
    return true;
}

void ValgrindRecogniser::finish(ScanState &state)
{
    // A candidate that no stack followed is dropped here without a report.
    m_candidate.clear();
    if (!m_error)
        return;
    StackFrames::report(*std::exchange(m_error, std::nullopt), m_frames, state);
    // The frames were only lent to the report; left in place they would turn up under the next
    // error.
    m_frames.clear();
}
