#pragma once

#include "core/diagnostics/tablerecogniser.h"

// javac: "X.java:line: error: text" and "X.java:line: warning: text"; the
// count lines after them ("1 error") are no diagnostics.
class JavaRecogniser : public TableRecogniser
{
public:
    JavaRecogniser();
    const char *family() const override { return "javac"; }
    bool mayMatch(QByteArrayView line) const override;
};
