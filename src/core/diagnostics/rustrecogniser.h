#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <optional>

// rustc (and cargo): "error[E0425]: text" or "warning: text", then
// " --> file:line:col" on a later line gives the place. A header whose
// place never comes is listed without one; the closing summaries ("aborting
// due to ...", "N warnings emitted") are no diagnostics.
class RustRecogniser : public ToolRecogniser
{
public:
    RustRecogniser();
    const char *family() const override { return "rustc"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_open.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_header;
    PatternRule m_arrow;
    QRegularExpression m_summary;
    std::optional<Diagnostic> m_open;
};
