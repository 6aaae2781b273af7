/*
 * Turns terminal colours into QColor values and shifts a text colour until it stands out from its
 * background. color() resolves direct and palette colours; readable() measures with contrast() and
 * blends towards black or white.
 */
#include "app/output/terminalcolors.h"

#include <QtMath>

#include <array>

namespace {

constexpr std::array<QRgb, 16> BasicColors = {
    0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
    0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff,
};

constexpr std::array<int, 6> CubeLevels = {0, 95, 135, 175, 215, 255};

// Undoes the sRGB gamma of a channel from 0 to 255, giving 0 to 1, because luminance() may only
// add up linear values.
qreal channel(int value)
{
    const qreal c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : qPow((c + 0.055) / 1.055, 2.4);
}

qreal luminance(const QColor &c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

QColor mixed(const QColor &from, const QColor &to, qreal amount)
{
    auto mix = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

} // namespace

QColor TerminalColors::color(const TerminalColor &color)
{
    switch (color.kind) {
    case TerminalColor::Kind::Default:
        // An invalid QColor: the caller has to supply its own default.
        return QColor();
    case TerminalColor::Kind::Rgb:
        return QColor::fromRgb(QRgb(color.value));
    case TerminalColor::Kind::Palette:
        break;
    }
    const auto index = int(color.value);
    if (index < 16)
        return QColor::fromRgb(BasicColors[size_t(index)]);
    if (index < 232) {
        // Index 208 gives 192, which splits into levels 5, 2 and 0: red 255, green 135, blue 0.
        const int cube = index - 16;
        return QColor(CubeLevels[size_t(cube / 36)], CubeLevels[size_t(cube / 6 % 6)],
                      CubeLevels[size_t(cube % 6)]);
    }
    // Index 232 gives 8 and index 255 gives 238.
    const int grey = 8 + 10 * (index - 232);
    return QColor(grey, grey, grey);
}

qreal TerminalColors::contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    // Runs from 1 for equal colours to 21 for black and white, in either order.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor TerminalColors::readable(const QColor &foreground, const QColor &background)
{
    if (contrast(foreground, background) >= MinimumContrast)
        return foreground;
    // Towards black on a light background, towards white on a dark one.
    const QColor target = luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    // Takes the first of ten steps that is enough, which stays closest to the given colour. The
    // tenth is the target itself, so the return after the loop is reached only when even that
    // falls short.
    for (int step = 1; step <= 10; ++step) {
        const QColor candidate = mixed(foreground, target, step / 10.0);
        if (contrast(candidate, background) >= MinimumContrast)
            return candidate;
    }
    return target;
}
