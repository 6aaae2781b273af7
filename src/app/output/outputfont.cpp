/*
 * Picks the font for output by testing candidates until one proves to be of fixed pitch, starting
 * from the stored choice or the system's fixed font. Changes are written to the settings and then
 * announced through one shared notifier object.
 */
#include "app/output/outputfont.h"

#include "app/common/usersettings.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {
const QString FontKey = QStringLiteral("OutputWindow/Font");
constexpr qreal StandardPointSize = 9.75;

bool isFixedPitch(const QFont &font)
{
    // QFontInfo describes the font actually matched, so a missing family is judged by its
    // substitute.
    return QFontInfo(font).fixedPitch();
}
} // namespace

QFont OutputFont::current()
{
    const QFont chosen = stored();
    return chosen.family().isEmpty() ? standard() : fixedPitch(chosen);
}

QFont OutputFont::standard()
{
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    system.setPointSizeF(StandardPointSize);
    return fixedPitch(system);
}

QFont OutputFont::stored()
{
    QFont font;
    const QString text = UserSettings::open()->value(FontKey).toString();
    // Missing and unreadable settings both give an empty family, which current() takes as no
    // choice. A plain QFont would carry the application's family and pass for one.
    if (text.isEmpty() || !font.fromString(text))
        return QFont(QString());
    return font;
}

void OutputFont::store(const QFont &font)
{
    UserSettings::open()->setValue(FontKey, font.toString());
    // Sent after the write, so that a view calling current() in response gets the new choice.
    Q_EMIT notifier()->changed();
}

void OutputFont::clear()
{
    UserSettings::open()->remove(FontKey);
    Q_EMIT notifier()->changed();
}

QFont OutputFont::fixedPitch(const QFont &font)
{
    if (isFixedPitch(font))
        return font;
    // Some platform themes hand out the general font as the fixed one.
    QFont fallback = font;
    // Only the family and matching hints change: a proportional 12 point font gives a monospace
    // one of 12 points.
    fallback.setFamilies({QStringLiteral("monospace")});
    fallback.setStyleHint(QFont::Monospace, QFont::PreferMatch);
    fallback.setFixedPitch(true);
    if (isFixedPitch(fallback))
        return fallback;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family)) {
            fallback.setFamilies({family});
            // Checked again, because the family combined with this style and size may resolve to
            // another font.
            if (isFixedPitch(fallback))
                return fallback;
        }
    }
    return fallback; // no fixed-pitch font is installed at all
}

OutputFont *OutputFont::notifier()
{
    // Created on first use and never deleted here, so views can connect at any time.
    static OutputFont *instance = new OutputFont;
    return instance;
}
