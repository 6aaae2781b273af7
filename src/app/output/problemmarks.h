#pragma once

#include "app/output/outputlinedecorator.h"

#include <QtGlobal>

class OutputProblems;

// How the output view marks the lines of diagnostics: an error's or a
// warning's line in its colour with a marker in the margin, and the
// file:line part underlined while the pointer is over it.
class ProblemMarks : public OutputLineDecorator
{
public:
    explicit ProblemMarks(const OutputProblems &problems);

    // The line whose link the pointer is over; -1 for none.
    void setHoveredLine(qsizetype line) { m_hovered = line; }

    void decorate(qsizetype line, qsizetype shownLength,
                  QList<QTextLayout::FormatRange> &formats) const override;
    QColor marker(qsizetype line) const override;

private:
    const OutputProblems &m_problems;
    qsizetype m_hovered = -1;
};
