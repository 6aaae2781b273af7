/*
 * Shows a growing text buffer with one scroll step per line and lays out lines as they are
 * painted. Appended bytes go into m_buffer at once, while scroll ranges and repainting wait for
 * m_updateTimer, so that many small appends cost one update. Painting reads the scroll bars, the
 * cached layouts, the selection and an optional decorator, and reports back the widest line it
 * drew. m_follow keeps the view at the end until scrolling leaves it.
 */
#include "outputview.h"

#include "outputlinedecorator.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCharFormat>

#include <algorithm>
#include <limits>

namespace {

// Long enough to gather the output of a busy step into one repaint, short
// enough to look live.
constexpr int UpdateDelayMs = 50;
// Pixels before the text, also used for the decorator's marker. Painting adds it and contentX()
// takes it off, so both must use the same value.
constexpr int LeftMargin = 3;
constexpr qreal FontPointSize = 9.75;

int toScrollValue(qsizetype value)
{
    return int(std::clamp<qsizetype>(0, value, std::numeric_limits<int>::max()));
}

} // namespace

OutputView::OutputView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_layouts(m_buffer)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(FontPointSize);
    setFont(fixed);
    m_layouts.setFont(font());
    setFocusPolicy(Qt::StrongFocus);
    // With both bars always shown, the viewport's size does not depend on the content, so a new
    // range cannot cause a resize that asks for ranges again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // Qt no longer clears the viewport before painting, so paintEvent() has to fill the whole clip
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(UpdateDelayMs);
    connect(&m_updateTimer, &QTimer::timeout, this, &OutputView::applyPendingUpdate);
    // Only the user's scrolling decides whether the view follows the end;
    // range updates of our own are made with m_adjustingScroll set.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_adjustingScroll)
            m_follow = value >= verticalScrollBar()->maximum();
    });
    updateScrollRanges();
}

OutputView::~OutputView() = default;

void OutputView::setText(const QString &text)
{
    clear();
    appendText(text);
}

QString OutputView::text() const
{
    return m_buffer.text();
}

void OutputView::appendText(const QString &text)
{
    appendUtf8(text.toUtf8());
}

void OutputView::appendUtf8(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return;
    const qsizetype lastLine = m_buffer.lineCount() - 1;
    m_buffer.append(utf8);
    noteAppended(lastLine);
}

void OutputView::clear()
{
    // The ranges and the repaint are done directly below, so a waiting update has nothing left to
    // do.
    m_updateTimer.stop();
    m_buffer.clear();
    m_layouts.clear();
    m_anchor = m_caret = OutputPosition();
    m_desiredX = -1;
    m_widestPainted = 0;
    m_follow = true;
    updateScrollRanges();
    viewport()->update();
}

// Anchor and caret are set to the same place, which leaves nothing selected. The oversized column
// is brought into range by clamped() when the caret is painted or scrolled to.
void OutputView::moveCaretToEnd()
{
    // The end of the last line, whatever its length: nothing is decoded here,
    // so calling this after every append stays cheap.
    m_anchor = m_caret = {m_buffer.lineCount() - 1, std::numeric_limits<qsizetype>::max()};
    m_desiredX = -1;
    // Repainted with the coalesced update, like an append: a run echoes a
    // banner at every step, and a repaint each time would slow short steps.
    if (!m_updateTimer.isActive())
        m_updateTimer.start();
}

qsizetype OutputView::length() const
{
    return qsizetype(m_buffer.size());
}

qsizetype OutputView::lineCount() const
{
    return m_buffer.lineCount();
}

bool OutputView::followsEnd() const
{
    return m_follow;
}

bool OutputView::hasPendingUpdate() const
{
    return m_updateTimer.isActive();
}

void OutputView::noteAppended(qsizetype oldLastLine)
{
    // Only the line that was open at the end can have changed.
    m_layouts.invalidate(oldLastLine);
    // A running timer is not restarted. Appends at 0, 20 and 40 ms are shown together at 50 ms;
    // restarting would put that off to 90 ms, and steady output could hold back the repaint for as
    // long as it lasts.
    if (!m_updateTimer.isActive())
        m_updateTimer.start();
}

void OutputView::applyPendingUpdate()
{
    updateScrollRanges();
    viewport()->update();
}

// A line cut off at the bottom is not counted: a height of 100 with lines of 15 gives 6. The
// minimum of 1 keeps the page step usable in a very low viewport.
int OutputView::fullyVisibleLines() const
{
    return qMax(1, viewport()->height() / m_layouts.lineHeight());
}

qsizetype OutputView::firstVisibleLine() const
{
    // The bar may still hold a value from before the buffer changed, so it is limited to the last
    // line there is.
    return qMin<qsizetype>(verticalScrollBar()->value(), m_buffer.lineCount() - 1);
}

// Undoes the offset used in painting: with the bar at 50, viewport position 10 is 10 - 3 + 50 = 57
// in the content.
qreal OutputView::contentX(qreal viewportX) const
{
    return viewportX - LeftMargin + horizontalScrollBar()->value();
}

void OutputView::updateScrollRanges()
{
    // A new range can move the value and so emit valueChanged; without the flag that would be
    // taken for scrolling and could change m_follow.
    m_adjustingScroll = true;
    const int visible = fullyVisibleLines();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(visible);
    vertical->setRange(0, toScrollValue(m_buffer.lineCount() - visible));

    const qreal cell = m_layouts.cellWidth();
    // Columns times cell width is only an estimate, as some glyphs are wider than a cell; the
    // widest line painted so far corrects it.
    const qreal width = qMax(qreal(m_buffer.maxColumns()) * cell, m_widestPainted);
    const int viewportWidth = viewport()->width();
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setSingleStep(qCeil(cell));
    horizontal->setPageStep(viewportWidth);
    // Leaves room for both margins and one more cell: a width of 800 with cells of 8 in a viewport
    // of 400 gives 800 + 6 + 8 - 400 = 414.
    horizontal->setRange(0,
                         toScrollValue(qsizetype(width + 2 * LeftMargin + cell) - viewportWidth));

    // Comes after setRange(), since the bar limits its value to the range it has at the time.
    if (m_follow)
        vertical->setValue(vertical->maximum());
    m_adjustingScroll = false;
}

void OutputView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_layouts.setFont(font());
        // The width was measured in the old font, and qMax would otherwise keep it for good.
        m_widestPainted = 0;
        updateScrollRanges();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

void OutputView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void OutputView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void OutputView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.fillRect(clip, palette().button());
    // paintLine() and paintCaret() take the text colour from this pen.
    painter.setPen(palette().color(QPalette::ButtonText));

    const qreal widestBefore = m_widestPainted;
    const OutputPosition selStart = selectionStart();
    const OutputPosition selEnd = selectionEnd();
    const int height = m_layouts.lineHeight();
    const qsizetype first = firstVisibleLine();
    // Starts at the line under the clip's top edge: a top of 45 with lines of 15 skips three
    // lines.
    for (qsizetype line = first + qMax(0, clip.top()) / height; line < m_buffer.lineCount();
         ++line) {
        const int y = int(line - first) * height;
        if (y > clip.bottom())
            break;
        paintLine(painter, line, y, clip, selStart, selEnd);
    }
    if (hasFocus())
        paintCaret(painter);
    // A line drawn wider than its column count promised widens the scroll range.
    if (m_widestPainted > widestBefore && !m_updateTimer.isActive())
        m_updateTimer.start();
}

void OutputView::paintLine(QPainter &painter, qsizetype line, int y, const QRect &clip,
                           OutputPosition selStart, OutputPosition selEnd)
{
    const int scrollX = horizontalScrollBar()->value();
    // Tells the layouts which part of a long line is in view; they may return just a piece,
    // beginning at laid.firstColumn. Scrolled by 800 with cells of 8, that is column 100.
    const auto nearColumn = qsizetype(scrollX / m_layouts.cellWidth());
    const OutputLineLayouts::Line &laid = m_layouts.line(line, nearColumn);
    const QColor text = painter.pen().color();
    const QColor background = palette().color(QPalette::Button);
    const auto laidLength = laid.layout.text().size();

    QList<QTextLayout::FormatRange> formats;
    // Control characters are shown in swapped colours, so they stand out from ordinary text.
    QTextCharFormat control;
    control.setBackground(text);
    control.setForeground(background);
    for (const qsizetype column : laid.controls)
        formats.append({int(column), 1, control});
    addDecoration(line, laid, formats);

    const bool selected = selStart != selEnd && line >= selStart.line && line <= selEnd.line;
    if (selected) {
        QTextCharFormat highlight;
        highlight.setBackground(palette().highlight());
        highlight.setForeground(palette().highlightedText());
        // Selection columns count from the start of the line, format columns from the start of the
        // laid piece: column 120 in a piece that starts at 100 becomes 20.
        const qsizetype from = (line == selStart.line ? selStart.column : 0) - laid.firstColumn;
        const qsizetype to = (line == selEnd.line ? selEnd.column : laid.length) - laid.firstColumn;
        const qsizetype start = std::clamp<qsizetype>(0, from, laidLength);
        const qsizetype end = std::clamp<qsizetype>(0, to, laidLength);
        if (end > start)
            formats.append({int(start), int(end - start), highlight});
    }

    const QTextLine textLine = laid.layout.lineAt(0);
    if (m_decorator) {
        // The marker fills the margin before the text.
        const QColor marker = m_decorator->marker(line);
        if (marker.isValid())
            painter.fillRect(QRect(0, y, LeftMargin, m_layouts.lineHeight()), marker);
    }
    // laid.x is where the piece starts in the content: scrolled by 800, a piece at 790 is drawn
    // from -7, partly left of the viewport.
    const qreal x = LeftMargin - scrollX + laid.x;
    laid.layout.draw(&painter, QPointF(x, y), formats, clip);
    const qreal width = textLine.naturalTextWidth();
    m_widestPainted = qMax(m_widestPainted, laid.x + width);

    // A selected line break shows as a narrow cell after the line.
    const bool endsHere = laid.firstColumn + laidLength >= laid.length;
    // The break is selected only if the selection goes on to a later line, and its place is known
    // only if the laid piece reaches the line's end.
    if (selected && line < selEnd.line && endsHere) {
        painter.fillRect(QRectF(x + width, y, m_layouts.cellWidth() / 2, m_layouts.lineHeight()),
                         palette().highlight());
    }
}

void OutputView::paintCaret(QPainter &painter)
{
    const OutputPosition caret = clamped(m_caret);
    const qsizetype first = firstVisibleLine();
    // Allows one line more than fit fully, so that a caret in the cut-off bottom line is painted
    // too.
    if (caret.line < first || caret.line > first + fullyVisibleLines())
        return;
    const int y = int(caret.line - first) * m_layouts.lineHeight();
    const qreal x = LeftMargin - horizontalScrollBar()->value() + xOfPosition(caret);
    painter.fillRect(QRectF(x, y, 1, m_layouts.lineHeight()), painter.pen().color());
}

void OutputView::ensureCaretVisible()
{
    // Lines appended since the last update may lie beyond the known range.
    updateScrollRanges();
    const OutputPosition caret = clamped(m_caret);
    QScrollBar *vertical = verticalScrollBar();
    const int visible = fullyVisibleLines();
    if (caret.line < vertical->value())
        vertical->setValue(toScrollValue(caret.line));
    else if (caret.line >= vertical->value() + visible)
        vertical->setValue(toScrollValue(caret.line - visible + 1));

    QScrollBar *horizontal = horizontalScrollBar();
    const qreal x = xOfPosition(caret);
    // Keeps both margins and one cell free, so the character at the caret is in view and not just
    // its left edge.
    const int room = viewport()->width() - 2 * LeftMargin - qCeil(m_layouts.cellWidth());
    if (x < horizontal->value())
        horizontal->setValue(qFloor(x));
    else if (x > horizontal->value() + room)
        horizontal->setValue(qCeil(x) - room);
}
