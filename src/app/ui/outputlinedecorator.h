#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTextLayout>

// Marks an owner puts on the lines of an output view, such as the problems
// found in them: formats over columns of a line's shown text (painted under
// the selection), and a marker colour for the margin before the line.
class OutputLineDecorator
{
public:
    virtual ~OutputLineDecorator() = default;
    // Adds format ranges, in columns of line's shown text, to formats.
    virtual void decorate(qsizetype line, const QString &shownText,
                          QList<QTextLayout::FormatRange> &formats) const = 0;
    // The colour of the line's margin marker; invalid for none.
    virtual QColor marker(qsizetype line) const
    {
        Q_UNUSED(line);
        return QColor();
    }
};
