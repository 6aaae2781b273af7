/*
 * Reads one-line Go messages through the table and gathers a panic with its stack over many lines.
 * While m_panic is set, recognise() consumes the lines itself, keeping the latest function line
 * for the frame below it. finish() hands the panic and its frames to StackFrames::report().
 */
#include "core/diagnostics/gorecogniser.h"

#include "core/diagnostics/scanstate.h"
#include "core/diagnostics/stackframes.h"

GoRecogniser::GoRecogniser()
    : m_panicLine(R"(^(?<msg>panic: .*|fatal error: .*)$)", PatternRule::Kind::Report)
    , m_frame(R"(^\t(?<file>[^\s:][^:]*\.(?:go|s)):(?<line>\d+)(?: \+0x[0-9a-f]+)?$)",
              PatternRule::Kind::Report, Diagnostic::Severity::Note)
{
    m_rules = {
        {R"(^\s*(?:vet: )?(?<file>[^\s:][^:]*\.go):(?<line>\d+)(?::(?<col>\d+))?: (?<msg>.*)$)",
         PatternRule::Kind::Report},
    };
}

bool GoRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains(".go:") || line.startsWith("panic: ");
}

bool GoRecogniser::recognise(const QString &line, ScanState &state)
{
    if (m_panic) {
        if (const QRegularExpressionMatch m = m_frame.expression.match(line); m.hasMatch()) {
            Diagnostic frame = PatternRules::diagnosticOf(m_frame, m, state);
            // "main.main()" followed by "\t/src/x/main.go:5 +0x1d" becomes the note "in
            // main.main()".
            frame.message = QStringLiteral("in ") + m_function;
            m_frames.push_back(std::move(frame));
            return true;
        }
        // "goroutine 1 [running]:", "main.main()", "[signal SIGSEGV ...]".
        if (!line.startsWith(QLatin1String("exit status")) &&
            !(line.isEmpty() && !m_frames.empty())) {
            // A blank line gets here while there are no frames yet, such as the one between the
            // panic text and "goroutine 1 [running]:"; once a frame is held, a blank line ends the
            // trace.
            if (!line.startsWith(QLatin1String("goroutine ")) && !line.startsWith(u'['))
                m_function = line.trimmed();
            return true;
        }
        // The closing line, blank or "exit status", belongs to the trace and is consumed with it.
        finish(state);
        return true;
    }
    if (line.startsWith(QLatin1String("panic: "))) {
        const QRegularExpressionMatch m = m_panicLine.expression.match(line);
        m_panic = PatternRules::diagnosticOf(m_panicLine, m, state);
        m_frames.clear();
        m_function.clear();
        return true;
    }
    return TableRecogniser::recognise(line, state);
}

void GoRecogniser::finish(ScanState &state)
{
    if (!m_panic)
        return;
    StackFrames::report(*std::exchange(m_panic, std::nullopt), m_frames, state);
    m_frames.clear();
}
