#pragma once

#include "core/run/terminalstyle.h"

#include <QColor>

// The colours a terminal program asks for, as painted on the output view:
// the usual 16-colour palette, the 6x6x6 cube and the grey ramp of the 256
// palette entries, and 24-bit colours as they are. A text colour too close to
// its background in brightness is made lighter or darker until it reads.
class TerminalColors
{
public:
    // The colour of an entry or a 24-bit colour; invalid for the default colour.
    static QColor color(const TerminalColor &color);
    // The text colour shown: foreground (or fallback when it is the default)
    // made readable on background.
    static QColor readable(const QColor &foreground, const QColor &background);
    // The contrast ratio of two colours, 1 to 21.
    static qreal contrast(const QColor &a, const QColor &b);

    // Below this ratio text is adjusted.
    static constexpr qreal MinimumContrast = 3.0;
};
