#pragma once

#include "core/diagnostics/tablerecogniser.h"

// pylint: "file.py:3:0: C0114: Missing module docstring (...)", its column
// counted from 0. Errors and fatal messages (E, F) are errors, warnings (W)
// warnings, conventions, refactorings and information (C, R, I) notes.
class PylintRecogniser : public TableRecogniser
{
public:
    PylintRecogniser();
    const char *family() const override { return "pylint"; }
    bool mayMatch(QByteArrayView line) const override;
};
