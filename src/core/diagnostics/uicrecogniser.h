#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <optional>

// Qt's uic: "uic: Error in line 3, column 8 : Opening and ending tag
// mismatch." names the file on the line after it ("File 'form.ui' is not
// valid"), where the error is placed.
class UicRecogniser : public ToolRecogniser
{
public:
    UicRecogniser();
    const char *family() const override { return "uic"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_open.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_error;
    PatternRule m_file;
    std::optional<Diagnostic> m_open;
};
