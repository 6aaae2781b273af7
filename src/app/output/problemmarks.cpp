#include "app/output/problemmarks.h"

#include "app/output/outputproblems.h"
#include "core/diagnostics/diagnostic.h"

#include <QTextCharFormat>

namespace {

// Readable on the light background of the output.
QColor lineColour(Diagnostic::Severity severity)
{
    return severity == Diagnostic::Severity::Error ? QColor(0xb0, 0x10, 0x10)
                                                   : QColor(0x9a, 0x5b, 0x00);
}

} // namespace

ProblemMarks::ProblemMarks(const OutputProblems &problems)
    : m_problems(problems)
{}

void ProblemMarks::decorate(qsizetype line, const QString &shownText,
                            QList<QTextLayout::FormatRange> &formats) const
{
    const Diagnostic *d = m_problems.diagnosticOnLine(line);
    if (!d)
        return;
    if (d->severity != Diagnostic::Severity::Note) {
        QTextCharFormat text;
        text.setForeground(lineColour(d->severity));
        formats.append({0, int(shownText.size()), text});
    }
    if (d->hasFile() && d->linkLength > 0 && d->linkStart < shownText.size()) {
        QTextCharFormat link;
        link.setFontUnderline(line == m_hovered);
        link.setFontWeight(QFont::Bold);
        const int length = int(qMin<qsizetype>(d->linkLength, shownText.size() - d->linkStart));
        formats.append({d->linkStart, length, link});
    }
}

QColor ProblemMarks::marker(qsizetype line) const
{
    const Diagnostic *d = m_problems.diagnosticOnLine(line);
    if (!d || d->severity == Diagnostic::Severity::Note)
        return QColor();
    return d->severity == Diagnostic::Severity::Error ? QColor(0xd0, 0x20, 0x20)
                                                      : QColor(0xe0, 0x9a, 0x00);
}
