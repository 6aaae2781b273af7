/*
 * Turns the diagnostic on an output line, if there is one, into text formats for that line and a
 * colour for its marker. Both are worked out afresh from OutputProblems at each call; the hovered
 * line is the only state kept here.
 */
#include "app/output/problemmarks.h"

#include "app/output/outputproblems.h"
#include "core/diagnostics/diagnostic.h"

#include <QTextCharFormat>

#include <limits>

namespace {

// Readable on the light background of the output.
QColor lineColour(Diagnostic::Severity severity)
{
    // Whatever is not an error gets the second colour; decorate leaves notes out before asking.
    return severity == Diagnostic::Severity::Error ? QColor(0xb0, 0x10, 0x10)
                                                   : QColor(0x9a, 0x5b, 0x00);
}

} // namespace

ProblemMarks::ProblemMarks(const OutputProblems &problems)
    : m_problems(problems)
{}

void ProblemMarks::decorate(qsizetype line, qsizetype shownLength,
                            QList<QTextLayout::FormatRange> &formats) const
{
    const Diagnostic *d = m_problems.diagnosticOnLine(line);
    if (!d)
        return;
    if (d->severity != Diagnostic::Severity::Note) {
        QTextCharFormat text;
        text.setForeground(lineColour(d->severity));
        // A line past what an int counts is marked as far as that.
        formats.append(
            {0, int(qMin<qsizetype>(shownLength, std::numeric_limits<int>::max())), text});
    }
    // A note's line stays uncoloured but its link is still marked.
    if (d->hasFile() && d->linkLength > 0 && d->linkStart < shownLength) {
        QTextCharFormat link;
        link.setFontUnderline(line == m_hovered);
        link.setFontWeight(QFont::Bold);
        // The link is cut where the shown text ends: start 6 and length 8 in 10 shown characters
        // leave 4.
        const int length = int(qMin<qsizetype>(d->linkLength, shownLength - d->linkStart));
        formats.append({d->linkStart, length, link});
    }
}

QColor ProblemMarks::marker(qsizetype line) const
{
    const Diagnostic *d = m_problems.diagnosticOnLine(line);
    // An invalid colour stands for no marker.
    if (!d || d->severity == Diagnostic::Severity::Note)
        return QColor();
    return d->severity == Diagnostic::Severity::Error ? QColor(0xd0, 0x20, 0x20)
                                                      : QColor(0xe0, 0x9a, 0x00);
}
