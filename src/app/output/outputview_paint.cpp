// OutputView: painting the lines in sight, their colours, marks and caret.

#include "app/output/outputview.h"

#include "app/output/outputfindbar.h"
#include "app/output/outputlinedecorator.h"
#include "app/output/terminalcolors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCharFormat>

#include <algorithm>

// Paints the lines that the clip touches, then the marker margin over them and the caret last.
// paintLine gathers format ranges from the terminal styles, control characters, decorator, find
// matches and selection, and draws the text once with all of them. The pen colour set at the start
// is shared state: paintLine and paintCaret read it back as the text colour. Columns count along
// the whole line, but a layout may hold just a part of it, so ranges are shifted by its
// firstColumn.
void OutputView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.fillRect(clip, palette().button());
    painter.setPen(palette().color(QPalette::ButtonText));

    const qreal widestBefore = m_widestPainted;
    const OutputPosition selStart = selectionStart();
    const OutputPosition selEnd = selectionEnd();
    const int height = m_layouts.lineHeight();
    const qsizetype first = firstVisibleLine();
    // Lines above the clip are skipped: with a line height of 20 and a clip from y 45, painting
    // starts two lines below the first visible one, at y 40.
    for (qsizetype line = first + qMax(0, clip.top()) / height; line < m_buffer.lineCount();
         ++line) {
        const int y = int(line - first) * height;
        if (y > clip.bottom())
            break;
        paintLine(painter, line, y, clip, selStart, selEnd);
    }
    if (m_markerMargin > 0) {
        // Over text scrolled to the left of the margin.
        painter.fillRect(QRect(0, 0, m_markerMargin, viewport()->height()), palette().button());
        // Markers need a pass of their own, after the fill above, which would otherwise cover
        // them.
        for (qsizetype line = first; line < m_buffer.lineCount(); ++line) {
            const int y = int(line - first) * height;
            if (y > clip.bottom())
                break;
            paintMarker(painter, line, y);
        }
    }
    if (hasFocus())
        paintCaret(painter);
    // A line drawn wider than its column count promised widens the scroll range.
    if (m_widestPainted > widestBefore && !m_updateTimer.isActive())
        m_updateTimer.start();
}

// The order of the formats matters: where ranges overlap, a later one is drawn over an earlier
// one. The selection is therefore added last, and the terminal's own colours come first.
void OutputView::paintLine(QPainter &painter, qsizetype line, int y, const QRect &clip,
                           OutputPosition selStart, OutputPosition selEnd)
{
    const int scrollX = horizontalScrollBar()->value();
    // An estimate of the column at the left edge, which tells the layouts what part of a long line
    // is wanted: scrolled by 800 pixels with cells 8 wide, it is column 100.
    const auto nearColumn = qsizetype(scrollX / m_layouts.cellWidth());
    const OutputLineLayouts::Line &laid = m_layouts.line(line, nearColumn);
    const QColor text = painter.pen().color();
    const QColor background = palette().color(QPalette::Button);
    const auto laidLength = laid.layout.text().size();

    QList<QTextLayout::FormatRange> formats;
    addStyleFormats(laid, formats);
    QTextCharFormat control;
    // Control characters show in swapped colours, to tell them from ordinary text.
    control.setBackground(text);
    control.setForeground(background);
    // These columns already count from the start of the laid out part, so they are not shifted by
    // firstColumn.
    for (const qsizetype column : laid.controls)
        formats.append({int(column), 1, control});
    addLineFormats(line, laid, formats);

    const bool selected = selStart != selEnd && line >= selStart.line && line <= selEnd.line;
    if (selected) {
        QTextCharFormat highlight;
        highlight.setBackground(palette().highlight());
        highlight.setForeground(palette().highlightedText());
        const qsizetype from = (line == selStart.line ? selStart.column : 0) - laid.firstColumn;
        const qsizetype to = (line == selEnd.line ? selEnd.column : laid.length) - laid.firstColumn;
        const qsizetype start = std::clamp<qsizetype>(0, from, laidLength);
        const qsizetype end = std::clamp<qsizetype>(0, to, laidLength);
        if (end > start)
            formats.append({int(start), int(end - start), highlight});
    }

    const QTextLine textLine = laid.layout.lineAt(0);
    // laid.x is where the laid out part begins within the line. With the text at 12, a scroll of
    // 300 and a part starting at 280, drawing begins at -8, just left of the view.
    const qreal x = textLeft() - scrollX + laid.x;
    laid.layout.draw(&painter, QPointF(x, y), formats, clip);
    const qreal width = textLine.naturalTextWidth();
    // Measured from the start of the line without the scroll position, so the value stays
    // comparable between paints. paintEvent compares it with the width before.
    m_widestPainted = qMax(m_widestPainted, laid.x + width);

    // A selected line break shows as a narrow cell after the line.
    const bool endsHere = laid.firstColumn + laidLength >= laid.length;
    // On the last selected line the break is not part of the selection. endsHere keeps the cell
    // from showing in the middle of a long line whose laid out part stops before its end.
    if (selected && line < selEnd.line && endsHere) {
        painter.fillRect(QRectF(x + width, y, m_layouts.cellWidth() / 2, m_layouts.lineHeight()),
                         palette().highlight());
    }
}

void OutputView::paintCaret(QPainter &painter)
{
    const OutputPosition caret = clamped(m_caret);
    const qsizetype first = firstVisibleLine();
    if (caret.line < first || caret.line > first + fullyVisibleLines())
        return;
    const int y = int(caret.line - first) * m_layouts.lineHeight();
    const qreal x = textLeft() - horizontalScrollBar()->value() + xOfPosition(caret);
    painter.fillRect(QRectF(x, y, 1, m_layouts.lineHeight()), painter.pen().color());
}

// Turns the terminal style spans into formats. Their positions count from the start of the laid
// out part and are used as they are. An invalid colour means that the style asks for none.
void OutputView::addStyleFormats(const OutputLineLayouts::Line &laid,
                                 QList<QTextLayout::FormatRange> &formats) const
{
    const QColor text = palette().color(QPalette::ButtonText);
    const QColor window = palette().color(QPalette::Button);
    for (const TerminalLine::Span &span : laid.spans) {
        const QColor asked = TerminalColors::color(span.style.foreground);
        const QColor background = TerminalColors::color(span.style.background);
        const QColor under = background.isValid() ? background : window;
        QTextCharFormat format;
        if (background.isValid())
            format.setBackground(background);
        // A background alone also sets the foreground, because the default text colour may be hard
        // to read on it.
        if (asked.isValid() || background.isValid())
            format.setForeground(TerminalColors::readable(asked.isValid() ? asked : text, under));
        // A span that asks for no colour leaves the format empty and adds nothing.
        if (format.isValid() && !format.properties().isEmpty())
            formats.append({int(span.start), int(span.length), format});
    }
}

// Adds the decorator's marks and then the find matches, so that a match stays visible on a marked
// line.
void OutputView::addLineFormats(qsizetype line, const OutputLineLayouts::Line &laid,
                                QList<QTextLayout::FormatRange> &formats) const
{
    const qsizetype length = laid.layout.text().size();
    // Shifts a range from columns of the line to the laid out part and cuts it to fit. With a part
    // from column 1000, a match of 20 characters at 990 gives start 0 and end 10; one wholly
    // outside gives an empty range and is dropped.
    auto add = [&](qsizetype column, qsizetype count, const QTextCharFormat &format) {
        const qsizetype start = std::clamp<qsizetype>(column - laid.firstColumn, 0, length);
        const qsizetype end = std::clamp<qsizetype>(column + count - laid.firstColumn, 0, length);
        if (end > start)
            formats.append({int(start), int(end - start), format});
    };
    if (m_decorator) {
        QList<QTextLayout::FormatRange> marks;
        m_decorator->decorate(line, laid.length, marks);
        for (const QTextLayout::FormatRange &mark : marks)
            add(mark.start, mark.length, mark.format);
    }
    // The search keeps its matches after the bar is closed, so visibility decides whether they are
    // marked.
    if (!m_findBar->isVisible())
        return;
    QTextCharFormat found;
    found.setBackground(QColor(0xff, 0xe0, 0x66));
    found.setForeground(Qt::black);
    QTextCharFormat current;
    current.setBackground(QColor(0xff, 0x96, 0x32));
    current.setForeground(Qt::black);
    // Gives the index of the line's first match and how many follow, so only this line's matches
    // are visited.
    const auto [first, count] = m_search.matchesOfLine(line);
    for (qsizetype i = first; i < first + count; ++i) {
        const OutputSearch::Match &match = m_search.at(i);
        // m_current is a copy of a match and not an index, so it is recognised by its position.
        const bool isCurrent = m_current.length > 0 && match.line == m_current.line &&
                               match.column == m_current.column;
        add(match.column, match.length, isCurrent ? current : found);
    }
}

void OutputView::paintMarker(QPainter &painter, qsizetype line, int y)
{
    const QColor color = m_decorator ? m_decorator->marker(line) : QColor();
    if (!color.isValid())
        return;
    // Leaves a pixel free on each side: a margin of 12 and a line height of 18 give a dot of 10,
    // placed 4 pixels below the top of the line.
    const int size = qMin(m_markerMargin - 2, m_layouts.lineHeight() - 2);
    // The pen is changed below and must be put back, since paintCaret takes its colour from it
    // afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, y + (m_layouts.lineHeight() - size) / 2.0, size, size));
    painter.restore();
}

// Only the pointer is kept and it is used in later paints, so the decorator must outlive the view
// or be replaced before it goes. Null means no marks and no markers.
void OutputView::setLineDecorator(const OutputLineDecorator *decorator)
{
    m_decorator = decorator;
    viewport()->update();
}

void OutputView::updateDecorations()
{
    // With the coalesced update of the output: marks that come while output
    // pours in cost no paints of their own.
    if (!m_updateTimer.isActive())
        m_updateTimer.start();
}

void OutputView::setMarkerMarginWidth(int width)
{
    // A negative width counts as 0, which turns the markers off. The scroll ranges are worked out
    // anew because the margin takes room from the text.
    m_markerMargin = qMax(0, width);
    updateScrollRanges();
    viewport()->update();
}
