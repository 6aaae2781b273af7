#pragma once

#include "core/diagnostics/tablerecogniser.h"

// ShellCheck's gcc format (-f gcc): "file:line:col: error|warning|note|
// style|info: text [SCnnnn]"; style and info are notes.
class ShellCheckRecogniser : public TableRecogniser
{
public:
    ShellCheckRecogniser();
    const char *family() const override { return "shellcheck"; }
    bool mayMatch(QByteArrayView line) const override;
};
