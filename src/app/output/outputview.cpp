#include "app/output/outputview.h"

#include "app/output/outputaccessibility.h"
#include "app/output/outputfindbar.h"
#include "app/output/outputfont.h"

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
constexpr int LeftMargin = 3;

int toScrollValue(qsizetype value)
{
    return int(std::clamp<qsizetype>(0, value, std::numeric_limits<int>::max()));
}

} // namespace

OutputView::OutputView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_layouts(m_buffer)
    , m_search(m_buffer)
    , m_findBar(new OutputFindBar(this))
    , m_accessibility(new OutputAccessibility(this))
{
    m_standardFont = OutputFont::current();
    setFont(m_standardFont);
    connect(OutputFont::notifier(), &OutputFont::changed, this, [this] {
        m_standardFont = OutputFont::current();
        applyZoom();
    });
    m_layouts.setFont(font());
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(UpdateDelayMs);
    connect(&m_updateTimer, &QTimer::timeout, this, &OutputView::applyPendingUpdate);
    // Only the user's scrolling decides whether the view follows the end;
    // range updates of our own are made with m_adjustingScroll set.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_adjustingScroll)
            setFollow(value >= verticalScrollBar()->maximum());
    });

    m_findBar->hide();
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(0);
    connect(&m_searchTimer, &QTimer::timeout, this, &OutputView::searchSlice);
    // The expression thread's answers come on that thread; they are taken
    // here, in the window's own time.
    m_search.setResultReady([this] {
        QMetaObject::invokeMethod(this, &OutputView::searchSlice, Qt::QueuedConnection);
    });
    connect(m_findBar, &OutputFindBar::optionsChanged, this, &OutputView::restartSearch);
    connect(m_findBar, &OutputFindBar::findNext, this, &OutputView::findNext);
    connect(m_findBar, &OutputFindBar::findPrevious, this, &OutputView::findPrevious);
    connect(m_findBar, &OutputFindBar::closed, this, &OutputView::closeFind);
    m_zoomSteps = rememberedZoom();
    applyZoom();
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
    m_search.noteAppended();
    noteAppended(lastLine);
}

void OutputView::clear()
{
    Q_EMIT aboutToClear();
    m_updateTimer.stop();
    m_buffer.clear();
    m_layouts.clear();
    m_search.restart();
    m_current = OutputSearch::Match();
    // The first match in the new text is selected when it arrives.
    m_pendingJump = Jump::Next;
    m_jumpIsFirst = true;
    m_searchOrigin = OutputPosition();
    m_anchor = m_caret = OutputPosition();
    m_desiredX = -1;
    m_widestPainted = 0;
    setFollow(true);
    updateScrollRanges();
    showSearchState();
    searchSlice(); // an empty text is searched at once
    viewport()->update();
}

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

void OutputView::flushPendingUpdate()
{
    if (m_updateTimer.isActive()) {
        m_updateTimer.stop();
        applyPendingUpdate();
    }
    m_accessibility->flush(); // the last line of a run is told at once
}

void OutputView::noteAppended(qsizetype oldLastLine)
{
    // Only the line that was open at the end can have changed.
    m_layouts.invalidate(oldLastLine);
    if (!m_updateTimer.isActive())
        m_updateTimer.start();
}

void OutputView::applyPendingUpdate()
{
    updateScrollRanges();
    viewport()->update();
    continueSearch();
    m_accessibility->noteShown();
}

void OutputView::setFollow(bool follow)
{
    if (m_follow == follow)
        return;
    m_follow = follow;
    Q_EMIT followsEndChanged(follow);
}

int OutputView::textLeft() const
{
    return m_markerMargin + LeftMargin;
}

int OutputView::fullyVisibleLines() const
{
    return qMax(1, viewport()->height() / m_layouts.lineHeight());
}

qsizetype OutputView::firstVisibleLine() const
{
    return qMin<qsizetype>(verticalScrollBar()->value(), m_buffer.lineCount() - 1);
}

qreal OutputView::contentX(qreal viewportX) const
{
    return viewportX - textLeft() + horizontalScrollBar()->value();
}

void OutputView::updateScrollRanges()
{
    m_adjustingScroll = true;
    const int visible = fullyVisibleLines();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(visible);
    vertical->setRange(0, toScrollValue(m_buffer.lineCount() - visible));

    const qreal cell = m_layouts.cellWidth();
    const qreal width = qMax(qreal(m_buffer.maxColumns()) * cell, m_widestPainted);
    const int viewportWidth = viewport()->width();
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setSingleStep(qCeil(cell));
    horizontal->setPageStep(viewportWidth);
    horizontal->setRange(
        0, toScrollValue(qsizetype(width + textLeft() + LeftMargin + cell) - viewportWidth));

    if (m_follow)
        vertical->setValue(vertical->maximum());
    m_adjustingScroll = false;
}

void OutputView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_layouts.setFont(font());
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
    placeFindBar();
    updateScrollRanges();
}

void OutputView::placeFindBar()
{
    // The bar takes a strip below the text, above the horizontal scroll bar.
    const int height = m_findBar->isVisible() ? m_findBar->sizeHint().height() : 0;
    setViewportMargins(0, 0, 0, height);
    if (height > 0) {
        const QRect text = viewport()->geometry();
        m_findBar->setGeometry(text.left(), text.bottom() + 1, text.width(), height);
    }
}

void OutputView::scrollContentsBy(int, int)
{
    viewport()->update();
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
    const int room = viewport()->width() - textLeft() - LeftMargin - qCeil(m_layouts.cellWidth());
    if (x < horizontal->value())
        horizontal->setValue(qFloor(x));
    else if (x > horizontal->value() + room)
        horizontal->setValue(qCeil(x) - room);
}
