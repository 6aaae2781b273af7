#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// A colour as a terminal program asks for it: the default colour of the
// window, one of the 256 palette entries (0-7 the usual colours, 8-15 their
// bright forms, 16-231 a 6x6x6 cube, 232-255 greys) or a 24-bit colour.
// Turning it into something readable on a given background is the view's job.
struct TerminalColor
{
    enum class Kind : quint8 { Default, Palette, Rgb };

    Kind kind = Kind::Default;
    quint32 value = 0; // palette index, or 0xRRGGBB

    static TerminalColor palette(int index) { return {Kind::Palette, quint32(index)}; }
    static TerminalColor rgb(int r, int g, int b)
    {
        return {Kind::Rgb, quint32((r & 0xff) << 16 | (g & 0xff) << 8 | (b & 0xff))};
    }
    bool isDefault() const { return kind == Kind::Default; }

    friend bool operator==(const TerminalColor &, const TerminalColor &) = default;
};

// The character attributes that select graphic rendition (SGR, "ESC [ ... m")
// sets: colours and weight. Other attributes (italic, underline, blinking)
// are read and ignored.
struct TerminalStyle
{
    TerminalColor foreground;
    TerminalColor background;
    bool bold = false;

    bool isDefault() const { return foreground.isDefault() && background.isDefault() && !bold; }
    enum Attribute { Foreground = 1, Background = 2, Bold = 4, All = 7 };

    // Applies the parameters of one SGR sequence (the bytes between "ESC [" and
    // "m"): ";" separates attributes, ":" the parts of one colour; an empty
    // list or an empty field resets. Returns the attributes it set.
    int applySgr(QByteArrayView parameters);

    friend bool operator==(const TerminalStyle &, const TerminalStyle &) = default;
};
