#pragma once

#include "core/diagnostics/tablerecogniser.h"

// The shells' own errors: bash's "script.sh: line 3: foo: command not found"
// and dash's "script.sh: 3: foo: not found". "bash: line 1: ..." (a command
// given with -c) names no file and is left alone.
class BashRecogniser : public TableRecogniser
{
public:
    BashRecogniser();
    const char *family() const override { return "bash"; }
    bool mayMatch(QByteArrayView line) const override;
};
