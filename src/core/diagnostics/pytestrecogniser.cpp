/*
 * Collects a failure over several lines and reports it as one error with its frames as child
 * notes. recognise() gathers frames and the message until a location line with an exception name
 * completes the long form, or a new frame, a section line or finish() ends the short one. Both
 * ways lead to reportAt(), which clears the frames and the message for the next failure.
 */
#include "core/diagnostics/pytestrecogniser.h"

#include "core/diagnostics/scanstate.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

PytestRecogniser::PytestRecogniser()
    : m_frame(R"(^(?<file>[^\s:][^:]*\.py):(?<line>\d+): (?:in (?<msg>\S+))?$)", Kind::Report,
              Severity::Note)
    , m_last(R"(^(?<file>[^\s:][^:]*\.py):(?<line>\d+): (?<msg>[A-Za-z_][\w.]*)$)", Kind::Report)
{}

bool PytestRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains(".py:") || line.startsWith("E   ");
}

// The error must no longer be in m_frames, or it would be reported again as its own caller. It
// goes first because the notes need the value that report() returns as their parent.
void PytestRecogniser::reportAt(Diagnostic error, ScanState &state)
{
    if (!m_message.isEmpty())
        error.message = m_message;
    const qsizetype parent = state.report(std::move(error));
    // The innermost caller first.
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame) {
        Diagnostic note = *frame;
        note.message = QStringLiteral("called from here") +
                       (note.message.isEmpty() ? QString() : QStringLiteral(" in ") + note.message);
        note.parent = parent;
        state.report(std::move(note));
    }
    m_frames.clear();
    m_message.clear();
}

bool PytestRecogniser::recognise(const QString &line, ScanState &state)
{
    if (const QRegularExpressionMatch m = m_frame.expression.match(line); m.hasMatch()) {
        // A frame after the "E" lines of --tb=short starts the next failure.
        if (!m_message.isEmpty())
            finish(state);
        m_frames.push_back(PatternRules::diagnosticOf(m_frame, m, state));
        return true;
    }
    if (const QRegularExpressionMatch m = m_last.expression.match(line); m.hasMatch()) {
        Diagnostic error = PatternRules::diagnosticOf(m_last, m, state);
        if (m_message.isEmpty() && m_lastExplanationLine >= 0 &&
            state.outputLine() - m_lastExplanationLine <= 2)
            m_message = m_explanation;
        if (m_message.isEmpty())
            m_message = error.message;
        m_lastExplanationLine = -2;
        reportAt(std::move(error), state);
        return true;
    }
    if (!isPending()) {
        // The long form's "E   assert 2 == 3" lines come before the frame
        // line they belong to, a blank line apart.
        if (!line.startsWith(QLatin1String("E   ")))
            return false;
        // Only the first line of a run of adjacent "E   " lines is kept; sliced(1) drops the "E".
        if (state.outputLine() != m_lastExplanationLine + 1)
            m_explanation = line.sliced(1).trimmed();
        m_lastExplanationLine = state.outputLine();
        return true;
    }
    if (line.startsWith(QLatin1String("E   "))) {
        // Later "E   " lines of the same failure are consumed without changing the message.
        if (m_message.isEmpty())
            m_message = line.sliced(1).trimmed();
        return true;
    }
    // A section line ("____ test_x ____", "==== short test summary ====")
    // ends the failure.
    if (line.startsWith(QLatin1String("___")) || line.startsWith(QLatin1String("===")))
        finish(state);
    return false;
}

void PytestRecogniser::finish(ScanState &state)
{
    // Frames without a message, or a message without frames, are dropped unreported.
    if (!m_message.isEmpty() && !m_frames.empty()) {
        Diagnostic error = m_frames.back();
        m_frames.pop_back();
        // The frame rule made it a note.
        error.severity = Severity::Error;
        reportAt(std::move(error), state);
    }
    m_frames.clear();
    m_message.clear();
}
