/*
 * Turns key and drag events into signals with plain integer arguments, then acts on what the
 * handlers left in them. Enter, move and drop start from the effect the source offers and accept
 * only if the copy bit is still set after the signal. QLineEdit's own drop code is not called, so
 * a drop puts no text in the box unless a handler does. Handlers need a direct connection, as the
 * arguments are read right after the emit.
 */
#include "app/content/valuebox.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace {

// Qt sets the keypad flag on arrow keys; only Shift, Ctrl and Alt count.
int shiftState(Qt::KeyboardModifiers modifiers)
{
    // The bits add up: Shift with Ctrl gives 1 + 2 = 3.
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= ValueBox::ShiftMask;
    if (modifiers & Qt::ControlModifier)
        state |= ValueBox::CtrlMask;
    if (modifiers & Qt::AltModifier)
        state |= ValueBox::AltMask;
    return state;
}

int buttonState(Qt::MouseButtons buttons)
{
    int state = 0;
    if (buttons & Qt::LeftButton)
        state |= 1;
    if (buttons & Qt::RightButton)
        state |= 2;
    if (buttons & Qt::MiddleButton)
        state |= 4;
    return state;
}

int offeredEffect(Qt::DropActions actions)
{
    return (actions & Qt::CopyAction) ? ValueBox::EffectCopy : ValueBox::EffectNone;
}

} // namespace

ValueBox::ValueBox(QWidget *parent)
    : QLineEdit(parent)
{
    setAcceptDrops(true);
}

void ValueBox::keyPressEvent(QKeyEvent *event)
{
    int keyCode = event->key();
    Q_EMIT keyDown(keyCode, shiftState(event->modifiers()));
    // Only zero has an effect; any other code a handler writes is ignored, since the base class
    // gets the unchanged event.
    if (keyCode == 0) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ValueBox::dragEnterEvent(QDragEnterEvent *event)
{
    int effect = offeredEffect(event->possibleActions());
    const QPoint pos = event->position().toPoint();
    Q_EMIT oleDragOver(event->mimeData(), effect, buttonState(event->buttons()),
                       shiftState(event->modifiers()), pos.x(), pos.y(), DragEnter);
    if (effect & EffectCopy) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ValueBox::dragMoveEvent(QDragMoveEvent *event)
{
    int effect = offeredEffect(event->possibleActions());
    const QPoint pos = event->position().toPoint();
    Q_EMIT oleDragOver(event->mimeData(), effect, buttonState(event->buttons()),
                       shiftState(event->modifiers()), pos.x(), pos.y(), DragOver);
    if (effect & EffectCopy) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ValueBox::dragLeaveEvent(QDragLeaveEvent *event)
{
    int effect = EffectNone;
    // A leave event carries no data or position, so handlers must expect a null pointer here; the
    // effect they set is not read.
    Q_EMIT oleDragOver(nullptr, effect, 0, 0, 0, 0, DragLeave);
    event->accept();
}

void ValueBox::dropEvent(QDropEvent *event)
{
    int effect = offeredEffect(event->possibleActions());
    const QPoint pos = event->position().toPoint();
    Q_EMIT oleDragDrop(event->mimeData(), effect, buttonState(event->buttons()),
                       shiftState(event->modifiers()), pos.x(), pos.y());
    if (effect & EffectCopy) {
        // Set explicitly because the source may propose a move, and would then remove its own data
        // after the drop.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
