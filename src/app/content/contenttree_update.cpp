// Rebuilding a content tree in place: when a rebuild brings the same shape
// (as after an edit, a tick or a plain Refresh), the nodes are kept and
// only what differs is set, so the cost follows the changes instead of the
// size of the tree.
#include "app/content/contenttree.h"

#include <QScopeGuard>

namespace {

// Texts handed on from the model share their data, so most comparisons end
// at the pointer.
bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

bool ContentTree::hasShapeOf(const NodeRows &nodes) const
{
    flushRemovals();
    if (!m_shapeKnown || nodes.size() != m_parents.size())
        return false;
    for (qsizetype n = 0; n < nodes.size(); ++n) {
        const int parent = nodes.at(n).parent;
        if ((parent >= 0 && parent < n ? parent : -1) != m_parents.at(n))
            return false;
    }
    return true;
}

bool ContentTree::hasShapeOf(const ContentTree &other) const
{
    flushRemovals();
    other.flushRemovals();
    return m_shapeKnown && other.m_shapeKnown && m_parents == other.m_parents;
}

void ContentTree::updateNodes(const NodeRows &nodes)
{
    Q_ASSERT(hasShapeOf(nodes));
    ++m_quiet;
    const auto restore = qScopeGuard([this] { --m_quiet; });
    for (qsizetype n = 0; n < nodes.size() && n < m_order.size(); ++n) {
        const NodeRow &row = nodes.at(n);
        QTreeWidgetItem *item = m_order.at(n);
        if (!sameText(m_texts.at(n), row.text)) {
            item->setText(0, row.text);
            m_texts[n] = row.text;
        }
        if (m_checkBoxes && m_checked.at(n) != row.checked)
            item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        const bool expanded = row.expanded && m_hasChildren.at(n);
        if (m_expanded.at(n) != expanded)
            setItemExpanded(item, expanded);
    }
}

void ContentTree::copyTextsFrom(const ContentTree &other)
{
    Q_ASSERT(hasShapeOf(other));
    ++m_quiet;
    const auto restore = qScopeGuard([this] { --m_quiet; });
    for (qsizetype n = 0; n < m_order.size() && n < other.m_texts.size(); ++n) {
        if (!sameText(m_texts.at(n), other.m_texts.at(n))) {
            m_order.at(n)->setText(0, other.m_texts.at(n));
            m_texts[n] = other.m_texts.at(n);
        }
    }
}

void ContentTree::setItemExpanded(QTreeWidgetItem *item, bool expanded)
{
    // The view raises its expand signals, which keep m_expanded in step.
    item->setExpanded(expanded);
}

void ContentTree::onExpandedChanged(QTreeWidgetItem *item, bool expanded)
{
    if (!m_shapeKnown)
        return;
    if (const int index = indexOf(item))
        m_expanded[index - 1] = expanded;
}

void ContentTree::forgetShape()
{
    m_shapeKnown = false;
    m_parents.clear();
    m_hasChildren.clear();
    m_texts.clear();
    m_checked.clear();
    m_expanded.clear();
}
