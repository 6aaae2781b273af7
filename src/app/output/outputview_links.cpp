// Links in the output: the pointer over them, and what a double-click or
// Enter on a line does, both decided by the view's owner.
#include "app/output/outputview.h"

#include <QKeyEvent>

void OutputView::setLinkTest(LinkTest linkTest)
{
    m_linkTest = std::move(linkTest);
    // Moves without a button pressed arrive only while the mouse is tracked.
    viewport()->setMouseTracking(bool(m_linkTest));
    hoverAt(QPoint(-1, -1));
}

void OutputView::setLineActivator(LineActivator activator)
{
    m_activator = std::move(activator);
}

void OutputView::hoverAt(const QPoint &viewportPos)
{
    qsizetype line = -1;
    if (m_linkTest && viewport()->rect().contains(viewportPos)) {
        const OutputPosition position = positionAt(viewportPos);
        // A place past the end of a line is no part of its text.
        if (position.column < lineLength(position.line) &&
            m_linkTest(position.line, position.column))
            line = position.line;
    }
    if (line == m_hoveredLink)
        return;
    m_hoveredLink = line;
    if (line >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->setCursor(Qt::IBeamCursor);
    viewport()->update();
    Q_EMIT linkHovered(line);
}

bool OutputView::activateAt(OutputPosition position)
{
    return m_activator && m_activator(position.line, position.column);
}

bool OutputView::handleActivationKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    OutputPosition line = clamped(m_caret);
    line.column = -1;
    return activateAt(line);
}
