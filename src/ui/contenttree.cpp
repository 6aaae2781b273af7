/*
 * Keeps a tree with check boxes in step with two look-ups: a list in order of adding, which gives
 * the 1-based indexes, and a hash from key to item. New items are built by makeItem, placed in the
 * tree and entered in both by registerItem; forgetSubtree takes them out again before they are
 * deleted. Qt's item signals are turned into nodeClick and nodeCheck, which are held back while
 * m_quiet is above zero. Expanding and collapsing are passed on regardless of it.
 */
#include "contenttree.h"

#include <QApplication>
#include <QScopeGuard>

namespace {
// Data roles in column 0: the node's key, and the last check state seen, by which onItemChanged
// tells a tick from other changes.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int CheckedRole = Qt::UserRole + 2;
} // namespace

ContentTree::ContentTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemChanged, this, &ContentTree::onItemChanged);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { onCurrentItemChanged(current); });
    // A left press may already have changed the current item; onCurrentItemChanged stays silent
    // while that button is down, so one click gives one nodeClick.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (m_quiet == 0 && item)
            Q_EMIT nodeClick(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { Q_EMIT nodeCollapse(item); });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { Q_EMIT nodeExpand(item); });
}

QTreeWidgetItem *ContentTree::makeItem(const QString &key, const QString &text) const
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KeyRole, key);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, CheckedRole, false);
    return item;
}

void ContentTree::registerItem(QTreeWidgetItem *item, const QString &key)
{
    m_order.append(item);
    // A duplicate key takes over the hash entry, while the older item stays in m_order.
    m_byKey.insert(key, item);
}

QTreeWidgetItem *ContentTree::addNode(const QString &key, const QString &text,
                                      const QString &parentKey)
{
    ++m_quiet;
    const auto restore = qScopeGuard([this] { --m_quiet; });
    QTreeWidgetItem *item = makeItem(key, text);
    // An unknown parentKey gives null as well, so the node then lands at the top level.
    QTreeWidgetItem *parentItem = parentKey.isEmpty() ? nullptr : nodeByKey(parentKey);
    if (parentItem)
        parentItem->addChild(item);
    else
        addTopLevelItem(item);
    registerItem(item, key);
    return item;
}

QTreeWidgetItem *ContentTree::addNodeAfter(const QString &siblingKey, const QString &key,
                                           const QString &text)
{
    QTreeWidgetItem *sibling = nodeByKey(siblingKey);
    if (!sibling)
        return addNode(key, text);
    ++m_quiet;
    const auto restore = qScopeGuard([this] { --m_quiet; });
    QTreeWidgetItem *item = makeItem(key, text);
    if (QTreeWidgetItem *parentItem = sibling->parent())
        parentItem->insertChild(parentItem->indexOfChild(sibling) + 1, item);
    else
        insertTopLevelItem(indexOfTopLevelItem(sibling) + 1, item);
    // The index follows the order of adding, not the place in the tree: put right after the first
    // of five nodes, the new one still gets index 6.
    registerItem(item, key);
    return item;
}

void ContentTree::forgetSubtree(QTreeWidgetItem *item)
{
    // Children go first, while the item and its key can still be read.
    for (int c = 0; c < item->childCount(); ++c)
        forgetSubtree(item->child(c));
    m_order.removeOne(item);
    const QString key = keyOf(item);
    // With duplicate keys the hash may hold another item; that entry must stay.
    if (m_byKey.value(key) == item)
        m_byKey.remove(key);
}

void ContentTree::removeNode(const QString &key)
{
    QTreeWidgetItem *item = nodeByKey(key);
    if (!item)
        return;
    // Has to come before the delete, which frees the whole subtree and would leave dangling
    // pointers in both look-ups.
    forgetSubtree(item);
    // The tree picks another current item by its own rule; that is no click.
    ++m_quiet;
    delete item;
    --m_quiet;
}

void ContentTree::clearNodes()
{
    ++m_quiet;
    // The look-ups are emptied before clear() deletes the items, so nothing called during clear()
    // can find a dying one.
    m_order.clear();
    m_byKey.clear();
    clear();
    --m_quiet;
}

QTreeWidgetItem *ContentTree::nodeAt(int index) const
{
    if (index < 1 || index > m_order.size())
        return nullptr;
    return m_order.at(index - 1);
}

int ContentTree::indexOf(const QTreeWidgetItem *item) const
{
    // A miss is -1 in the list and becomes 0 here; the first node's 0 becomes 1.
    return int(m_order.indexOf(const_cast<QTreeWidgetItem *>(item))) + 1;
}

QString ContentTree::keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

bool ContentTree::isNodeChecked(const QTreeWidgetItem *item) const
{
    return item && item->checkState(0) == Qt::Checked;
}

void ContentTree::setNodeChecked(QTreeWidgetItem *item, bool checked)
{
    if (!item)
        return;
    // Changes made by either write reach onItemChanged, which brings CheckedRole in line with the
    // box. The raised counter is what keeps nodeCheck from being emitted.
    ++m_quiet;
    item->setData(0, CheckedRole, checked);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    --m_quiet;
}

bool ContentTree::isNodeShown(const QTreeWidgetItem *item) const
{
    if (!item)
        return false;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent()) {
        if (!p->isExpanded())
            return false;
    }
    const QRect rect = visualItemRect(item);
    // A row that is only partly in view counts as shown.
    return rect.isValid() && viewport()->rect().intersects(rect);
}

void ContentTree::makeVisible(QTreeWidgetItem *item)
{
    if (!item)
        return;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    scrollToItem(item);
}

void ContentTree::selectNode(QTreeWidgetItem *item)
{
    ++m_quiet;
    setCurrentItem(item);
    if (item)
        item->setSelected(true);
    --m_quiet;
}

QTreeWidgetItem *ContentTree::selectedNode() const
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    return items.isEmpty() ? nullptr : items.constFirst();
}

void ContentTree::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (column != 0 || !item)
        return;
    const bool checked = item->checkState(0) == Qt::Checked;
    if (item->data(0, CheckedRole).toBool() == checked)
        return; // a text change, not a tick
    // This write raises itemChanged again; the nested call finds both values equal and returns, so
    // the recursion ends there.
    item->setData(0, CheckedRole, checked);
    if (m_quiet == 0)
        Q_EMIT nodeCheck(item);
}

void ContentTree::onCurrentItemChanged(QTreeWidgetItem *current)
{
    // Keyboard moves select a node without a click.
    if (m_quiet == 0 && current && !(QApplication::mouseButtons() & Qt::LeftButton))
        Q_EMIT nodeClick(current);
}
