#pragma once

#include "core/diagnostics/tablerecogniser.h"

// qmake: "file.pro:3: Missing closing parenthesis in function call" (and
// .pri, .prf, .conf files) is an error, "WARNING: file.pro:3: text" a
// warning.
class QmakeRecogniser : public TableRecogniser
{
public:
    QmakeRecogniser();
    const char *family() const override { return "qmake"; }
    bool mayMatch(QByteArrayView line) const override;
};
