#pragma once

#include "core/diagnostics/tablerecogniser.h"

// flake8 (pycodestyle, pyflakes): "file.py:3:10: F821 undefined name 'x'".
// Syntax errors and undefined names (E9, F63, F7, F82) are errors, the
// rest of its codes warnings.
class Flake8Recogniser : public TableRecogniser
{
public:
    Flake8Recogniser();
    const char *family() const override { return "flake8"; }
    bool mayMatch(QByteArrayView line) const override;
};
