#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <optional>
#include <vector>

// The sanitizers of gcc and clang. AddressSanitizer's "==N==ERROR:
// AddressSanitizer: heap-buffer-overflow ..." and ThreadSanitizer's
// "WARNING: ThreadSanitizer: data race" open a report whose stacks
// ("    #1 0x... in f file.c:12:5") follow, up to its "SUMMARY:" line;
// LeakSanitizer's report gives one error per "Direct leak of ..." block.
// Each error is placed at its first frame in the user's own files, the
// user's other frames are its notes (StackFrames). UBSan's "file:line:col:
// runtime error: text" is an error at its own place, with the stack
// print_stacktrace=1 adds as notes.
class SanitizerRecogniser : public ToolRecogniser
{
public:
    SanitizerRecogniser();
    const char *family() const override { return "sanitizer"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_error.has_value() || m_inLeaks; }
    void finish(ScanState &state) override;

private:
    void open(Diagnostic error, bool placed);

    PatternRule m_header;
    PatternRule m_thread;
    PatternRule m_runtimeError;
    PatternRule m_frame;
    PatternRule m_leak;
    PatternRule m_caption;
    std::optional<Diagnostic> m_error;
    bool m_placed = false; // the error names its own place (UBSan)
    bool m_inLeaks = false;
    QString m_caption_text; // "allocated by thread T0 here" of the stack being read
    std::vector<Diagnostic> m_frames;
};
