/*
 * Gathers a sanitizer report that spans many lines into one error and its stack frames. A first
 * line calls open(), the frame and caption lines that follow fill m_frames and m_caption_text, and
 * an end line or the next report calls finish(). That passes the error and its frames to
 * StackFrames::report(), which chooses the place and lists the notes. Only the opening patterns
 * are tried while nothing is pending.
 */
#include "core/diagnostics/sanitizerrecogniser.h"

#include "core/diagnostics/scanstate.h"
#include "core/diagnostics/stackframes.h"

namespace {
using Kind = PatternRule::Kind;
} // namespace

SanitizerRecogniser::SanitizerRecogniser()
    : m_header(
          R"(^==\d+==\s*(?:ERROR|WARNING): (?<tool>\w+Sanitizer): (?<msg>.*?)(?: at pc 0x[0-9a-fA-F]+.*)?$)",
          Kind::Report)
    , m_thread(R"(^WARNING: (?<tool>ThreadSanitizer): (?<msg>.*?)(?: \(pid=\d+\))?$)", Kind::Report)
    , m_runtimeError(
          R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?:(?<col>\d+):)? runtime error: (?<msg>.*)$)",
          Kind::Report)
    , m_frame(
          R"(^\s*#\d+ (?:0x[0-9a-fA-F]+ in )?(?<msg>.+) (?<file>[^\s:]+):(?<line>\d+)(?::(?<col>\d+))?(?: \([^()]*\))*$)",
          Kind::Report, Diagnostic::Severity::Note)
    , m_leak(R"(^(?<msg>(?:Direct|Indirect) leak of .*?)(?: allocated from)?:$)", Kind::Report)
    , m_caption(R"(^\s*(?<msg>[^\s#=][^:]*):$)", Kind::Report)
{}

bool SanitizerRecogniser::mayMatch(QByteArrayView line) const
{
    return line.startsWith("==") || line.contains(" runtime error: ") ||
           line.startsWith("WARNING: ThreadSanitizer");
}

// Discards the frames and caption gathered so far, so the previous error must have been reported
// before this is called.
void SanitizerRecogniser::open(Diagnostic error, bool placed)
{
    m_error = std::move(error);
    m_placed = placed;
    m_caption_text.clear();
    m_frames.clear();
}

bool SanitizerRecogniser::recognise(const QString &line, ScanState &state)
{
    // Tried even while another report is open, since a runtime error can follow one directly.
    // finish() comes first because open() would overwrite the pending error.
    if (const QRegularExpressionMatch m = m_runtimeError.expression.match(line); m.hasMatch()) {
        finish(state);
        Diagnostic error = PatternRules::diagnosticOf(m_runtimeError, m, state);
        error.message = QStringLiteral("runtime error: ") + error.message;
        open(std::move(error), true);
        return true;
    }
    for (const PatternRule *rule : {&m_header, &m_thread}) {
        const QRegularExpressionMatch m = rule->expression.match(line);
        if (!m.hasMatch())
            continue;
        finish(state);
        Diagnostic error = PatternRules::diagnosticOf(*rule, m, state);
        error.message = m.captured(u"tool") + QStringLiteral(": ") + error.message;
        if (m.capturedView(u"tool") == u"LeakSanitizer") {
            // Each leak that follows is an error of its own.
            m_inLeaks = true;
            // m_error stays empty here, so m_inLeaks alone makes isPending() true and lets the
            // following lines past the test below.
            return true;
        }
        open(std::move(error), false);
        return true;
    }
    if (!isPending())
        return false;
    if (line.startsWith(QLatin1String("SUMMARY: ")) || line.contains(QLatin1String("==ABORTING"))) {
        finish(state);
        return true;
    }
    if (const QRegularExpressionMatch m = m_frame.expression.match(line); m.hasMatch()) {
        // Frames with no error to belong to are claimed and dropped.
        if (!m_error)
            return true;
        Diagnostic frame = PatternRules::diagnosticOf(m_frame, m, state);
        // With the caption "allocated by thread T0 here", a frame in main reads "allocated by
        // thread T0 here: in main". The caption holds for each frame until another caption or
        // open() replaces it.
        frame.message =
            (m_caption_text.isEmpty() ? QString() : m_caption_text + QStringLiteral(": ")) +
            QStringLiteral("in ") + frame.message;
        m_frames.push_back(std::move(frame));
        return true;
    }
    if (line.trimmed().startsWith(u'#'))
        return true; // a frame without a file ("in _start (/bin/x+0x10b0)")
    if (m_placed) {
        // UBSan's message without a stack: it ends here.
        finish(state);
        // The line is not part of the report, so it is left for others to read.
        return false;
    }
    // Must be tested before m_caption, which would also match "Direct leak of 40 byte(s) in 1
    // object(s) allocated from:". The previous leak is reported directly because finish() would
    // also clear m_inLeaks.
    if (const QRegularExpressionMatch m = m_leak.expression.match(line); m.hasMatch()) {
        if (m_error)
            StackFrames::report(*std::exchange(m_error, std::nullopt), m_frames, state);
        Diagnostic error = PatternRules::diagnosticOf(m_leak, m, state);
        error.message = QStringLiteral("LeakSanitizer: ") + error.message;
        open(std::move(error), false);
        return true;
    }
    if (const QRegularExpressionMatch m = m_caption.expression.match(line);
        m.hasMatch() && m_error) {
        m_caption_text = m.captured(u"msg");
        return true;
    }
    // The report's other lines ("READ of size 4 at 0x..."): others may read them.
    return false;
}

void SanitizerRecogniser::finish(ScanState &state)
{
    m_inLeaks = false;
    if (!m_error)
        return;
    // m_placed is passed as keepPlace: a runtime error stays at the place it names, other errors
    // move to the chosen frame.
    StackFrames::report(*std::exchange(m_error, std::nullopt), m_frames, state, m_placed);
    m_frames.clear();
}
