/*
 * Stacks two tool buttons that fill the control and passes their clicks on as its own signals.
 * Enabling is watched through change events, so listeners also learn of it when a parent widget
 * causes the change.
 */
#include "app/content/updowncontrol.h"

#include <QEvent>
#include <QToolButton>

UpDownControl::UpDownControl(QWidget *parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setObjectName(QStringLiteral("udnMoveUp"));
    m_down->setObjectName(QStringLiteral("udnMoveDown"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // Holding a button down repeats its click, so one press can emit the signal many times.
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    m_up->setToolTip(tr("Move up"));
    m_down->setToolTip(tr("Move down"));
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    connect(m_up, &QToolButton::clicked, this, &UpDownControl::upClick);
    connect(m_down, &QToolButton::clicked, this, &UpDownControl::downClick);
}

void UpDownControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // An odd height gives the spare pixel to the lower button: 25 splits into 12 and 13.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

void UpDownControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        Q_EMIT enabledChanged(isEnabled());
}
