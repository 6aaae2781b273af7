#pragma once

#include "core/diagnostics/tablerecogniser.h"

// TeX and LaTeX run with -file-line-error: "./doc.tex:3: Undefined control
// sequence." and "./doc.tex:5: LaTeX Error: ..." are errors.
class LatexRecogniser : public TableRecogniser
{
public:
    LatexRecogniser();
    const char *family() const override { return "latex"; }
    bool mayMatch(QByteArrayView line) const override;
};
