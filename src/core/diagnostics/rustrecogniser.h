#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <optional>

// rustc (and cargo): "error[E0425]: text" or "warning: text", then
// " --> file:line:col" on a later line gives the place. A header whose
// place never comes is listed without one; the closing summaries ("aborting
// due to ...", "N warnings emitted") are no diagnostics. A program's panic,
// "thread 'main' panicked at src/main.rs:2:5:" with the message on the next
// line (or "panicked at 'text', src/main.rs:2:5" before Rust 1.73), is an
// error at that place.
class RustRecogniser : public ToolRecogniser
{
public:
    RustRecogniser();
    const char *family() const override { return "rustc"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_open.has_value() || m_panic.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_header;
    PatternRule m_arrow;
    QRegularExpression m_summary;
    PatternRule m_panicAt;     // the message follows
    PatternRule m_panicQuoted; // the message before the place
    std::optional<Diagnostic> m_open;
    std::optional<Diagnostic> m_panic;
};
