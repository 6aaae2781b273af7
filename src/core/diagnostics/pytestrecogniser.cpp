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
    return line.contains(".py:");
}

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
        if (m_message.isEmpty())
            m_message = error.message;
        reportAt(std::move(error), state);
        return true;
    }
    if (!isPending())
        return false;
    if (line.startsWith(QLatin1String("E   "))) {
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
    if (!m_message.isEmpty() && !m_frames.empty()) {
        Diagnostic error = m_frames.back();
        m_frames.pop_back();
        error.severity = Severity::Error;
        reportAt(std::move(error), state);
    }
    m_frames.clear();
    m_message.clear();
}
