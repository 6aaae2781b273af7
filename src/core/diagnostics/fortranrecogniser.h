#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <optional>

// gfortran's multi-line form: "file:line:col:" alone on a line, the source
// excerpt with its marker, then "Error: text" (or "Warning:", "Fatal Error:",
// "Note:"). The one-line form "file:line:col: Error: text" of
// -fdiagnostics-plain-output is read too.
class FortranRecogniser : public ToolRecogniser
{
public:
    FortranRecogniser();
    const char *family() const override { return "gfortran"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_place.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_placeLine;
    PatternRule m_messageLine;
    PatternRule m_oneLine;
    std::optional<Diagnostic> m_place;
    int m_linesSincePlace = 0;
};
