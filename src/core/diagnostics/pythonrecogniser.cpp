/*
 * Gathers a traceback's frames in m_frames until its exception line, then reports one error with
 * the other frames as notes; warnings and "Sorry:" lines are complete in themselves and reported
 * at once. While frames are held, a line is read only as part of the traceback. The frames are
 * cleared however it ends: by the exception, by a foreign line or by finish().
 */
#include "core/diagnostics/pythonrecogniser.h"

#include "core/diagnostics/scanstate.h"
#include "core/diagnostics/stackframes.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

PythonRecogniser::PythonRecogniser()
    : m_frame(R"re(^  File "(?<file>[^"]+)", line (?<line>\d+)(?:, in (?<msg>.*))?$)re",
              Kind::Report, Severity::Note)
    , m_exception(R"(^(?<msg>[A-Za-z_][\w.]*(?:: .*)?)$)", Kind::Report)
    , m_warning(R"(^(?<file>[^\s:][^:]*\.py):(?<line>\d+): (?<msg>\w*Warning: .*)$)", Kind::Report,
                Severity::Warning)
    , m_sorry(R"(^Sorry: (?<msg>\w+: .*) \((?<file>[^(),]+), line (?<line>\d+)\)$)", Kind::Report)
{}

bool PythonRecogniser::mayMatch(QByteArrayView line) const
{
    // Exception and source lines need not pass this test; they are read only while isPending() is
    // true.
    return line.startsWith("  File \"") || line.contains(".py:") || line.startsWith("Sorry: ");
}

bool PythonRecogniser::recognise(const QString &line, ScanState &state)
{
    if (const QRegularExpressionMatch m = m_frame.expression.match(line); m.hasMatch()) {
        m_frames.append(PatternRules::diagnosticOf(m_frame, m, state));
        return true;
    }
    if (!m_frames.isEmpty()) {
        // The frame's source line and the markers under it.
        if (line.startsWith(u' '))
            return true;
        // A blank line or another heading does not end the traceback.
        if (line.startsWith(QLatin1String("Traceback ")) || line.isEmpty())
            return true;
        // This expression also fits ordinary lines such as "done" or "make: text", so it is tried
        // only while frames are held.
        if (const QRegularExpressionMatch m = m_exception.expression.match(line); m.hasMatch()) {
            reportTraceback(m.captured(u"msg"), state);
            return true;
        }
        // Something else ends the traceback before its exception line.
        m_frames.clear();
        return false;
    }
    for (const PatternRule *rule : {&m_warning, &m_sorry}) {
        if (const QRegularExpressionMatch m = rule->expression.match(line); m.hasMatch()) {
            state.report(PatternRules::diagnosticOf(*rule, m, state));
            return true;
        }
    }
    return false;
}

// Needs at least one held frame, since it takes one out of m_frames for the error.
void PythonRecogniser::reportTraceback(const QString &exception, ScanState &state)
{
    // The error goes to the innermost frame in the user's own files, not to
    // one in Python's library that raised it.
    const std::vector<Diagnostic> innermostFirst(m_frames.crbegin(), m_frames.crend());
    qsizetype chosen = StackFrames::chosenFrame(innermostFirst);
    // Without a chosen frame the innermost one takes the error.
    if (chosen < 0)
        chosen = 0;
    // Turns the index in the reversed copy back into one in m_frames: of 4 frames, index 1 from
    // the inside becomes 4 - 1 - 1 = 2.
    chosen = m_frames.size() - 1 - chosen;
    // Taken out of the list so that the loop below does not repeat it as a note.
    Diagnostic error = m_frames.takeAt(chosen);
    error.severity = Severity::Error;
    // The frame's message is the function name; it moves to the scope to make room for the
    // exception.
    error.scope = error.message.isEmpty() ? QString() : QStringLiteral("in ") + error.message;
    error.message = exception;
    const qsizetype parent = state.report(std::move(error));
    // Innermost caller first, as a reader walks back up the stack; the
    // library's own frames are left out.
    for (qsizetype i = m_frames.size() - 1; i >= 0; --i) {
        Diagnostic frame = m_frames.at(i);
        if (StackFrames::isRuntimeFile(frame))
            continue;
        frame.message =
            QStringLiteral("called from here") +
            (frame.message.isEmpty() ? QString() : QStringLiteral(" in ") + frame.message);
        frame.parent = parent;
        state.report(std::move(frame));
    }
    m_frames.clear();
}

// Frames whose exception line never came do not tell the mistake, so nothing is reported.
void PythonRecogniser::finish(ScanState &state)
{
    (void)state;
    m_frames.clear();
}
