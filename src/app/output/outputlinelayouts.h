#pragma once

#include "core/run/terminalline.h"

#include <QFont>
#include <QList>
#include <QTextLayout>

#include <memory>
#include <unordered_map>

class OutputBuffer;

// Laid-out lines of an OutputBuffer for painting and hit testing, made when
// first asked for and kept for the lines used last. A line is laid out as it
// is shown (escape sequences taken out, carriage returns carried out), with
// the styles of its text kept for painting. Control characters left in it are
// replaced one for one by a visible letter (painted in reverse video), so that
// columns in the layout are columns of the decoded line. A very long line is
// laid out only in a window of columns around the place asked for.
class OutputLineLayouts
{
public:
    struct Line
    {
        QTextLayout layout;
        qsizetype firstColumn = 0; // the line's column at which the layout starts
        qreal x = 0;               // where the layout starts, from the start of the line
        qsizetype length = 0;      // of the whole decoded line
        QList<qsizetype> controls; // layout columns shown in reverse video
        // The styled runs, in layout columns (cut to the layout's window).
        std::vector<TerminalLine::Span> spans;
    };

    explicit OutputLineLayouts(const OutputBuffer &buffer);
    ~OutputLineLayouts();

    // Drops every layout; the metrics follow the font.
    void setFont(const QFont &font);
    void clear();
    // Drops the layout of a line whose text has changed.
    void invalidate(qsizetype line);

    // The layout of line that covers column nearColumn (for a line laid out
    // whole, every column). The reference is valid until the next call.
    const Line &line(qsizetype line, qsizetype nearColumn);

    qreal cellWidth() const { return m_cellWidth; }
    int lineHeight() const { return m_lineHeight; }

private:
    std::unique_ptr<Line> build(qsizetype line, qsizetype nearColumn) const;
    static qsizetype windowStart(const QString &text, qsizetype nearColumn);

    const OutputBuffer &m_buffer;
    QFont m_font;
    qreal m_cellWidth = 1;
    int m_lineHeight = 1;
    std::unordered_map<qsizetype, std::unique_ptr<Line>> m_lines;
};
