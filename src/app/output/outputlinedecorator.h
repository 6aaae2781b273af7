#pragma once

#include <QColor>
#include <QList>
#include <QTextLayout>

// Extra marks an owner puts on the lines of an output view, such as the
// problems found in them: formats over columns of the shown line (painted
// above the colours of the output and below the find highlights and the
// selection), and a marker in the margin before the line.
class OutputLineDecorator
{
public:
    virtual ~OutputLineDecorator() = default;
    // Adds format ranges in columns of line's shown text, which is
    // shownLength UTF-16 units long, to formats. The text itself is not
    // handed over: a long line is never decoded whole for a paint.
    virtual void decorate(qsizetype line, qsizetype shownLength,
                          QList<QTextLayout::FormatRange> &formats) const = 0;
    // The colour of the line's margin marker; invalid for none.
    virtual QColor marker(qsizetype line) const
    {
        Q_UNUSED(line);
        return QColor();
    }
};
