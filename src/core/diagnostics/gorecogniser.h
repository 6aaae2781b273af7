#pragma once

#include "core/diagnostics/tablerecogniser.h"

#include <optional>
#include <vector>

// Go (go build, go vet, go test): "file.go:line:col: text" and "file.go:line:
// text", errors without a severity word, indented under "--- FAIL: TestX"
// in go test's output. A panic ("panic: runtime error: ...", then
// "goroutine 1 [running]:" and its frames "\t/src/x/main.go:5 +0x1d") is an
// error at its first frame in the user's own files, the user's other frames
// its notes.
class GoRecogniser : public TableRecogniser
{
public:
    GoRecogniser();
    const char *family() const override { return "go"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_panic.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_panicLine;
    PatternRule m_frame;
    std::optional<Diagnostic> m_panic;
    std::vector<Diagnostic> m_frames;
    QString m_function; // the function line above the frame being read
};
