#pragma once

#include "core/diagnostics/tablerecogniser.h"

// GNU as (directly or through gcc): "file.s:3: Error: no such instruction",
// "file.s:5: Warning: ...", "Info:" as a note; the "file.s: Assembler
// messages:" line above them is taken and lists nothing.
class AssemblerRecogniser : public TableRecogniser
{
public:
    AssemblerRecogniser();
    const char *family() const override { return "as"; }
    bool mayMatch(QByteArrayView line) const override;
};
