#pragma once

#include "core/diagnostics/tablerecogniser.h"

// meson: "meson.build:3:4: ERROR: text" (its column counted from 0) and
// "meson.build:2: WARNING: text"; DEPRECATION is a warning, NOTICE a note.
class MesonRecogniser : public TableRecogniser
{
public:
    MesonRecogniser();
    const char *family() const override { return "meson"; }
    bool mayMatch(QByteArrayView line) const override;
};
