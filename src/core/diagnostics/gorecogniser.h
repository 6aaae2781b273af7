#pragma once

#include "core/diagnostics/tablerecogniser.h"

// Go (go build, go vet): "file.go:line:col: text" and "file.go:line: text",
// errors without a severity word.
class GoRecogniser : public TableRecogniser
{
public:
    GoRecogniser();
    const char *family() const override { return "go"; }
    bool mayMatch(QByteArrayView line) const override;
};
