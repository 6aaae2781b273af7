/*
 * Shows or hides a frame over a widget as the keyboard focus enters or leaves it or its
 * descendants. The application's focus signal drives follow(), which decides on visibility, while
 * an event filter on the marked widget keeps the frame at its size and on top.
 */
#include "app/common/focusmark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

FocusMark::FocusMark(QWidget *marked)
    : QWidget(marked)
    , m_marked(marked)
{
    setObjectName(marked->objectName() + QStringLiteral("FocusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    marked->installEventFilter(this);
    // The focus may sit on the widget itself or on one of its children (a
    // scroll area's viewport).
    connect(qApp, &QApplication::focusChanged, this, &FocusMark::follow);
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_marked) {
        if (event->type() == QEvent::Resize) {
            setGeometry(m_marked->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            raise(); // stays above the widget's own children
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusMark::follow()
{
    const QWidget *focus = QApplication::focusWidget();
    const bool focused = focus && (focus == m_marked || m_marked->isAncestorOf(focus));
    // Nothing to do while the state already fits. Asking relative to the marked widget gives the
    // right answer even when its window is hidden.
    if (focused == isVisibleTo(m_marked))
        return;
    setGeometry(m_marked->rect());
    raise();
    setVisible(focused);
}

void FocusMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), Width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its line, so half its width would fall outside the widget. With a
    // width of 2 the line runs 1 pixel inside, and the stroke covers pixels 0 to 2.
    const qreal inset = Width / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}
