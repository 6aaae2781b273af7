#pragma once

#include <QLineEdit>

class QMimeData;

// The single-line value box. Key presses and drops are offered to the
// program first through signals that take their arguments by reference,
// so a handler can swallow a key (KeyCode = 0) or refuse a drop (Effect = 0).
class ValueBox : public QLineEdit
{
    Q_OBJECT

public:
    // Drop effects and drag states as the handlers see them.
    enum { EffectNone = 0, EffectCopy = 1 };
    enum { DragEnter = 0, DragLeave = 1, DragOver = 2 };
    // Modifier bits of the shift state.
    enum { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

    explicit ValueBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void keyDown(int &KeyCode, int Shift);
    void oleDragOver(const QMimeData *Data, int &Effect, int Button, int Shift, int X, int Y,
                     int State);
    void oleDragDrop(const QMimeData *Data, int &Effect, int Button, int Shift, int X, int Y);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
