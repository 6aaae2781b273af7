/*
 * Wraps a tab bar, draws the page frame below it and shifts its 0-based indexes to 1-based ones.
 * The bar reports a change of current tab the same way whoever caused it, so the methods that
 * change tabs raise a counter around the call. The click signal goes out only while that counter
 * is zero.
 */
#include "app/content/tabstrip.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

TabStrip::TabStrip(QWidget *parent)
    : QWidget(parent)
    , m_bar(new QTabBar(this))
{
    m_bar->setObjectName(QStringLiteral("tabContentBar"));
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    connect(m_bar, &QTabBar::currentChanged, this, [this] {
        if (m_quiet == 0)
            Q_EMIT click();
    });
}

void TabStrip::removeAllTabs()
{
    ++m_quiet;
    while (m_bar->count() > 0)
        m_bar->removeTab(m_bar->count() - 1);
    --m_quiet;
}

void TabStrip::addTab(const QString &caption)
{
    // The first tab added to an empty bar becomes current, which would otherwise count as a click.
    ++m_quiet;
    m_bar->addTab(caption);
    --m_quiet;
}

int TabStrip::tabCount() const
{
    return m_bar->count();
}

QString TabStrip::tabCaption(int index) const
{
    return m_bar->tabText(index - 1);
}

int TabStrip::selectedIndex() const
{
    return m_bar->currentIndex() + 1;
}

void TabStrip::setSelectedIndex(int index)
{
    ++m_quiet;
    m_bar->setCurrentIndex(index - 1);
    --m_quiet;
}

void TabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const int barHeight = m_bar->sizeHint().height();
    // The frame overlaps the tabs by one pixel: with a bar of 24 in a height of 200 it starts at
    // 23 and is 177 high, ending at the bottom edge.
    frame.rect = QRect(0, barHeight - 1, width(), height() - barHeight + 1);
    frame.tabBarSize = m_bar->sizeHint();
    frame.shape = QTabBar::RoundedNorth;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}
