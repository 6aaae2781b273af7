// OutputView: keys, mouse and the context menu.

#include "app/output/outputview.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <array>

namespace {

// Turns key presses, mouse events and the context menu request into caret moves, selections and
// commands. Keys pass through a chain in keyPressEvent: copy and select all, then activation,
// commands and motions, and what is left goes to the base class. A left press starts a drag, moves
// extend the selection through dragTo, and the release ends it. While the mouse is held outside
// the view, m_autoScrollTimer repeats dragTo with m_lastMousePos, so the selection grows without
// further moves.
constexpr int AutoScrollMs = 50;

// Pairs the key that moves the caret with the one that extends the selection by the same motion.
// The motion is a Motion value kept as an int and cast back in handleMotionKey.
struct MotionKey
{
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    int motion;
};

} // namespace

bool OutputView::event(QEvent *event)
{
    // Claim the keys this view acts on before a shortcut of the window does.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
            isCommandKey(key)) {
            // Accepting a ShortcutOverride makes Qt deliver the press as an ordinary key event,
            // which then reaches keyPressEvent, instead of triggering a shortcut.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool OutputView::handleMotionKey(QKeyEvent *event)
{
    using K = QKeySequence;
    static const std::array<MotionKey, 12> keys = {{
        {K::MoveToNextChar, K::SelectNextChar, int(Motion::NextChar)},
        {K::MoveToPreviousChar, K::SelectPreviousChar, int(Motion::PreviousChar)},
        {K::MoveToNextWord, K::SelectNextWord, int(Motion::NextWord)},
        {K::MoveToPreviousWord, K::SelectPreviousWord, int(Motion::PreviousWord)},
        {K::MoveToNextLine, K::SelectNextLine, int(Motion::NextLine)},
        {K::MoveToPreviousLine, K::SelectPreviousLine, int(Motion::PreviousLine)},
        {K::MoveToNextPage, K::SelectNextPage, int(Motion::NextPage)},
        {K::MoveToPreviousPage, K::SelectPreviousPage, int(Motion::PreviousPage)},
        {K::MoveToStartOfLine, K::SelectStartOfLine, int(Motion::StartOfLine)},
        {K::MoveToEndOfLine, K::SelectEndOfLine, int(Motion::EndOfLine)},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, int(Motion::StartOfDocument)},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, int(Motion::EndOfDocument)},
    }};
    // The first row that matches wins. The selecting variant is tested first, and its result
    // doubles as the flag that tells setCaret to extend the selection.
    for (const MotionKey &key : keys) {
        const bool select = event->matches(key.select);
        if (!select && !event->matches(key.move))
            continue;
        // The stored caret is brought within the present text first, so that the motion starts
        // from a place that exists.
        const OutputPosition from = clamped(m_caret);
        setCaret(moved(from, Motion(key.motion)), select);
        ensureCaretVisible();
        // Ctrl+End also follows the end from now on.
        if (Motion(key.motion) == Motion::EndOfDocument)
            setFollowsEnd(true);
        return true;
    }
    return false;
}

// The order decides who gets a key. Enter goes to the line activator first and falls through to
// the later handlers when nothing was activated.
void OutputView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (!handleActivationKey(event) && !handleCommandKey(event) && !handleMotionKey(event)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void OutputView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_desiredX = -1;
    m_dragging = true;
    m_lastMousePos = event->position().toPoint();
    setCaret(positionAt(m_lastMousePos), event->modifiers() & Qt::ShiftModifier);
}

void OutputView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries no button of its own, so the held buttons are asked. Without a drag the
    // move serves only to update the link under the pointer.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        hoverAt(event->position().toPoint());
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    dragTo(event->position().toPoint());
}

// Shared by real mouse moves and timer steps. The timer is not restarted while it runs, or a mouse
// moving about outside the view would keep putting off the next step.
void OutputView::dragTo(const QPoint &viewportPos)
{
    m_lastMousePos = viewportPos;
    setCaret(positionAt(viewportPos), true);
    ensureCaretVisible();
    // Outside the view the selection goes on growing while the button is held.
    if (viewport()->rect().contains(viewportPos))
        m_autoScrollTimer.stop();
    else if (!m_autoScrollTimer.isActive())
        m_autoScrollTimer.start(AutoScrollMs, this);
}

// Called every 50 ms during such a drag, so the view scrolls by about 20 lines a second even when
// the mouse is still.
void OutputView::autoScrollStep()
{
    // The position under a mouse above or below the view lies one line beyond
    // it, so bringing the caret into sight scrolls by a line.
    dragTo(m_lastMousePos);
}

void OutputView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    m_autoScrollTimer.stop();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Some platforms keep a separate clipboard for selected text, pasted with the middle button. A
    // plain click selects nothing and so leaves its content alone.
    if (clipboard->supportsSelection() && hasSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void OutputView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    m_desiredX = -1;
    const OutputPosition position = positionAt(event->position().toPoint());
    // The owner's activator has the first say; a word is selected only when it declines or none is
    // set.
    if (!activateAt(position))
        selectWordAt(position);
}

void OutputView::contextMenuEvent(QContextMenuEvent *event)
{
    const std::unique_ptr<QMenu> menu = createContextMenu();
    // exec returns when the menu has closed, so the menu outlives the chosen command and is
    // deleted at the end of this method.
    menu->exec(event->globalPos());
}

// The caret is painted only with focus, so gaining or losing it needs a repaint.
void OutputView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void OutputView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// The base class may run timers of its own, so other ids are passed on.
void OutputView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_autoScrollTimer.timerId())
        autoScrollStep();
    else
        QAbstractScrollArea::timerEvent(event);
}
