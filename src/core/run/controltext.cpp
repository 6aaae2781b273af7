/*
 * Decides whether a string can stand on one line as it is, and writes it as a quoted, escaped
 * literal when it cannot. oneLine() scans the text with holdsControl() and calls quoted() only on
 * a hit; quoted() passes each character through escaped(). Both paths rely on isControl().
 */
#include "core/run/controltext.h"

namespace ControlText {

namespace {

QString escaped(QChar c)
{
    switch (c.unicode()) {
    case u'\\':
        return QStringLiteral("\\\\");
    case u'"':
        return QStringLiteral("\\\"");
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    if (c.unicode() < 0x80 && isControl(c))
        return QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    if (isControl(c))
        return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QString(c);
}

} // namespace

bool isControl(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

bool holdsControl(const QString &text)
{
    for (QChar c : text) {
        if (isControl(c))
            return true;
    }
    return false;
}

QString quoted(const QString &text)
{
    QString result(1, u'"');
    for (QChar c : text)
        result += escaped(c);
    return result + u'"';
}

QString oneLine(const QString &text)
{
    // Quotes and backslashes alone do not trigger quoting: a"b comes back unchanged.
    return holdsControl(text) ? quoted(text) : text;
}

} // namespace ControlText
