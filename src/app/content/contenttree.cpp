#include "app/content/contenttree.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSet>

// A node: its key lives beside the item, and a change of its check state
// is told to the tree, whoever made it (the view on a click or the Space
// key, or code).
class ContentTree::Item : public QTreeWidgetItem
{
public:
    enum { ItemType = QTreeWidgetItem::UserType + 1 };

    Item(const QString &key, const QString &text)
        : QTreeWidgetItem(ItemType)
        , key(key)
    {
        setText(0, text);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        // Detached items (a tree being built) have nobody to tell.
        if (role != Qt::CheckStateRole || column != 0 || !treeWidget()) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        const Qt::CheckState before = checkState(0);
        QTreeWidgetItem::setData(column, role, value);
        if (checkState(0) == before)
            return;
        if (auto *tree = qobject_cast<ContentTree *>(treeWidget()))
            tree->onCheckToggled(this);
    }

    QVariant data(int column, int role) const override
    {
        // Items taken over by a tree without check boxes keep their marks
        // unseen, which spares touching each of them.
        if (role == Qt::CheckStateRole && column == 0) {
            const auto *tree = static_cast<const ContentTree *>(treeWidget());
            if (tree && !tree->hasCheckBoxes())
                return QVariant();
        }
        return QTreeWidgetItem::data(column, role);
    }

    const QString key;
    int position = -1; // in the tree's index order, 0-based
};

ContentTree::ContentTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { onCurrentItemChanged(current); });
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { onItemClicked(item); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        onExpandedChanged(item, false);
        Q_EMIT nodeCollapse(item);
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        onExpandedChanged(item, true);
        Q_EMIT nodeExpand(item);
    });
}

ContentTree::Item *ContentTree::makeItem(const QString &key, const QString &text,
                                         bool checked) const
{
    // Built while detached, so none of this reaches a view. No auto-tristate:
    // a tick never changes the marks of parents or children.
    auto *item = new Item(key, text);
    if (m_checkBoxes) {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    return item;
}

void ContentTree::setNodes(const NodeRows &nodes)
{
    ++m_quiet;
    const auto restore = qScopeGuard([this] { --m_quiet; });
    clearNodes();
    QList<QTreeWidgetItem *> items;
    QList<int> rows; // position of each node among its siblings
    QList<QTreeWidgetItem *> roots;
    items.reserve(nodes.size());
    rows.reserve(nodes.size());
    m_order.reserve(nodes.size());
    m_byKey.reserve(nodes.size());
    m_parents.reserve(nodes.size());
    m_hasChildren.fill(false, nodes.size());
    m_texts.reserve(nodes.size());
    m_checked.reserve(nodes.size());
    m_expanded.fill(false, nodes.size());
    for (const NodeRow &row : nodes) {
        Q_ASSERT(row.parent < items.size());
        QTreeWidgetItem *item = makeItem(row.key, row.text, row.checked);
        if (row.parent >= 0 && row.parent < items.size()) {
            QTreeWidgetItem *parentItem = items.at(row.parent);
            rows.append(parentItem->childCount());
            parentItem->addChild(item);
        } else {
            rows.append(int(roots.size()));
            roots.append(item);
        }
        items.append(item);
        registerItem(item, row.key);
        const bool hasParent = row.parent >= 0 && row.parent < m_parents.size();
        m_parents.append(hasParent ? row.parent : -1);
        if (hasParent)
            m_hasChildren[row.parent] = true;
        m_texts.append(row.text);
        m_checked.append(m_checkBoxes && row.checked);
    }
    m_shapeKnown = true;
    addTopLevelItems(roots);
    expandBuilt(nodes, items, rows);
}

void ContentTree::expandBuilt(const NodeRows &nodes, const QList<QTreeWidgetItem *> &items,
                              const QList<int> &rows)
{
    // Model indexes are built top-down from the known rows: asking an item
    // for its own index searches its siblings, which is quadratic over a
    // long list. The view has a layout pending, so each expand only records
    // the state.
    QList<QModelIndex> indexes;
    indexes.reserve(nodes.size());
    for (qsizetype n = 0; n < nodes.size(); ++n) {
        const int parent = nodes.at(n).parent;
        const QModelIndex parentIndex =
            parent >= 0 && parent < n ? indexes.at(parent) : QModelIndex();
        indexes.append(model()->index(rows.at(n), 0, parentIndex));
        if (nodes.at(n).expanded && items.at(n)->childCount() > 0)
            expand(indexes.constLast());
    }
}

void ContentTree::takeNodesFrom(ContentTree &other)
{
    other.flushRemovals();
    if (&other == this)
        return;
    ++m_quiet;
    ++other.m_quiet;
    const auto restore = qScopeGuard([this, &other] {
        --m_quiet;
        --other.m_quiet;
    });
    clearNodes();
    // One removal of all rows, then the items are detached and cheap to change.
    const QList<QTreeWidgetItem *> roots = other.invisibleRootItem()->takeChildren();
    m_order = std::move(other.m_order);
    m_byKey = std::move(other.m_byKey);
    m_positionsStale = other.m_positionsStale;
    m_shapeKnown = other.m_shapeKnown;
    m_parents = std::move(other.m_parents);
    m_hasChildren = std::move(other.m_hasChildren);
    m_texts = std::move(other.m_texts);
    other.clearNodes();
    // Nothing taken over is expanded or ticked here.
    m_expanded.fill(false, m_order.size());
    m_checked.fill(false, m_order.size());
    for (QTreeWidgetItem *item : std::as_const(m_order)) {
        if (m_checkBoxes) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        } else {
            // The marks stay in the items, unseen (see Item::data).
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    addTopLevelItems(roots);
}

ContentTree::NodeRows ContentTree::nodeRows() const
{
    NodeRows rows;
    rows.reserve(m_order.size());
    QHash<const QTreeWidgetItem *, int> position;
    position.reserve(m_order.size());
    for (qsizetype n = 0; n < m_order.size(); ++n) {
        const QTreeWidgetItem *item = m_order.at(n);
        NodeRow row;
        row.key = keyOf(item);
        row.text = item->text(0);
        // A parent is always added before its children.
        row.parent = item->parent() ? position.value(item->parent(), -1) : -1;
        position.insert(item, int(n));
        rows.append(row);
    }
    return rows;
}

void ContentTree::registerItem(QTreeWidgetItem *item, const QString &key)
{
    static_cast<Item *>(item)->position = int(m_order.size());
    m_order.append(item);
    m_byKey.insert(key, item);
}

QTreeWidgetItem *ContentTree::addNode(const QString &key, const QString &text,
                                      const QString &parentKey)
{
    flushRemovals();
    ++m_quiet;
    const auto restore = qScopeGuard([this] { --m_quiet; });
    forgetShape();
    QTreeWidgetItem *item = makeItem(key, text);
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
    flushRemovals();
    QTreeWidgetItem *sibling = nodeByKey(siblingKey);
    if (!sibling)
        return addNode(key, text);
    ++m_quiet;
    const auto restore = qScopeGuard([this] { --m_quiet; });
    forgetShape();
    QTreeWidgetItem *item = makeItem(key, text);
    if (QTreeWidgetItem *parentItem = sibling->parent())
        parentItem->insertChild(parentItem->indexOfChild(sibling) + 1, item);
    else
        insertTopLevelItem(indexOfTopLevelItem(sibling) + 1, item);
    registerItem(item, key);
    return item;
}

void ContentTree::collectSubtree(QTreeWidgetItem *item, QSet<const QTreeWidgetItem *> &into) const
{
    into.insert(item);
    for (int c = 0; c < item->childCount(); ++c) {
        QTreeWidgetItem *child = item->child(c);
        if (!m_removedSet.contains(child))
            collectSubtree(child, into);
    }
}

void ContentTree::forgetSubtree(QTreeWidgetItem *item)
{
    forgetShape();
    m_positionsStale = true;
    bool liveChildren = false;
    for (int c = 0; c < item->childCount() && !liveChildren; ++c)
        liveChildren = !m_removedSet.contains(item->child(c));
    if (!liveChildren) {
        // The usual case: the model removes children before their parent,
        // last first, so the node is found at once from the end.
        const QString key = keyOf(item);
        if (m_byKey.value(key) == item)
            m_byKey.remove(key);
        const qsizetype at = m_order.lastIndexOf(item);
        if (at >= 0)
            m_order.removeAt(at);
        return;
    }
    QSet<const QTreeWidgetItem *> subtree;
    collectSubtree(item, subtree);
    for (const QTreeWidgetItem *gone : std::as_const(subtree)) {
        const QString key = keyOf(gone);
        if (m_byKey.value(key) == gone)
            m_byKey.remove(key);
    }
    if (subtree.size() == 1) {
        // The model removes nodes last first, so a single node is usually
        // found at once from the end.
        const qsizetype at = m_order.lastIndexOf(item);
        if (at >= 0)
            m_order.removeAt(at);
    } else {
        m_order.removeIf([&subtree](QTreeWidgetItem *n) { return subtree.contains(n); });
    }
}

void ContentTree::removeNode(const QString &key)
{
    QTreeWidgetItem *item = nodeByKey(key);
    if (!item)
        return;
    forgetSubtree(item);
    if (m_removed.isEmpty()) {
        // Also before the next paint, when nobody uses the tree before.
        QMetaObject::invokeMethod(
            this, [this] { flushRemovals(); }, Qt::QueuedConnection);
    }
    m_removed.append(item);
    m_removedSet.insert(item);
}

void ContentTree::flushRemovals() const
{
    // Logically const: the items taken out are no nodes of the tree any more.
    if (!m_removed.isEmpty())
        const_cast<ContentTree *>(this)->takeOutRemoved();
}

void ContentTree::takeOutRemoved()
{
    if (m_order.isEmpty()) {
        // Every node went (a cleared root): one reset of the view, which is
        // far cheaper than taking out the rows.
        m_removed.clear();
        m_removedSet.clear();
        ++m_quiet;
        clear();
        --m_quiet;
        return;
    }
    const QList<QTreeWidgetItem *> removed = std::exchange(m_removed, {});
    const QSet<const QTreeWidgetItem *> removedSet = std::exchange(m_removedSet, {});
    // Only the topmost removed items matter: each takes its subtree along.
    // Grouped by parent, a parent that loses all its children loses them in
    // one removal.
    QHash<QTreeWidgetItem *, QList<QTreeWidgetItem *>> byParent;
    QList<QTreeWidgetItem *> parents;
    for (QTreeWidgetItem *item : removed) {
        bool covered = false;
        for (QTreeWidgetItem *p = item->parent(); p && !covered; p = p->parent())
            covered = removedSet.contains(p);
        if (covered)
            continue;
        QTreeWidgetItem *parent = item->parent() ? item->parent() : invisibleRootItem();
        if (!byParent.contains(parent))
            parents.append(parent);
        byParent[parent].append(item);
    }
    // The tree picks other current items by its own rule; that is no click.
    ++m_quiet;
    for (QTreeWidgetItem *parent : std::as_const(parents)) {
        const QList<QTreeWidgetItem *> &items = byParent[parent];
        if (items.size() == parent->childCount()) {
            qDeleteAll(parent->takeChildren());
        } else {
            qDeleteAll(items);
        }
    }
    --m_quiet;
}

void ContentTree::flushTreeOf(const QTreeWidgetItem *item)
{
    if (auto *tree = qobject_cast<ContentTree *>(item ? item->treeWidget() : nullptr))
        tree->flushRemovals();
}

void ContentTree::clearNodes()
{
    ++m_quiet;
    forgetShape();
    m_positionsStale = false;
    m_order.clear();
    m_byKey.clear();
    m_removed.clear();
    m_removedSet.clear();
    clear();
    --m_quiet;
}

bool ContentTree::event(QEvent *event)
{
    flushRemovals();
    return QTreeWidget::event(event);
}

bool ContentTree::viewportEvent(QEvent *event)
{
    flushRemovals();
    return QTreeWidget::viewportEvent(event);
}

QTreeWidgetItem *ContentTree::nodeAt(int index) const
{
    if (index < 1 || index > m_order.size())
        return nullptr;
    return m_order.at(index - 1);
}

int ContentTree::indexOf(const QTreeWidgetItem *item) const
{
    if (!item || item->type() != Item::ItemType)
        return 0;
    if (m_positionsStale)
        renumber();
    const int position = static_cast<const Item *>(item)->position;
    if (position >= 0 && position < m_order.size() && m_order.at(position) == item)
        return position + 1;
    return 0;
}

void ContentTree::renumber() const
{
    for (qsizetype n = 0; n < m_order.size(); ++n)
        static_cast<Item *>(m_order.at(n))->position = int(n);
    m_positionsStale = false;
}

QString ContentTree::keyOf(const QTreeWidgetItem *item)
{
    if (!item || item->type() != Item::ItemType)
        return QString();
    return static_cast<const Item *>(item)->key;
}

namespace {

QTreeWidgetItem *siblingAt(const QTreeWidgetItem *item, int offset)
{
    if (!item)
        return nullptr;
    if (QTreeWidgetItem *parent = item->parent())
        return parent->child(parent->indexOfChild(const_cast<QTreeWidgetItem *>(item)) + offset);
    QTreeWidget *view = item->treeWidget();
    if (!view)
        return nullptr;
    return view->topLevelItem(view->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)) +
                              offset);
}

} // namespace

QTreeWidgetItem *ContentTree::previousSibling(const QTreeWidgetItem *item)
{
    flushTreeOf(item);
    return siblingAt(item, -1);
}

QTreeWidgetItem *ContentTree::nextSibling(const QTreeWidgetItem *item)
{
    flushTreeOf(item);
    return siblingAt(item, +1);
}

bool ContentTree::isNodeChecked(const QTreeWidgetItem *item) const
{
    return item && item->checkState(0) == Qt::Checked;
}

void ContentTree::setNodeChecked(QTreeWidgetItem *item, bool checked)
{
    if (!item)
        return;
    ++m_quiet;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    --m_quiet;
}

bool ContentTree::isNodeShown(const QTreeWidgetItem *item) const
{
    flushRemovals();
    if (!item)
        return false;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent()) {
        if (!p->isExpanded())
            return false;
    }
    const QRect rect = visualItemRect(item);
    return rect.isValid() && viewport()->rect().intersects(rect);
}

int ContentTree::firstShownIndex() const
{
    flushRemovals();
    // Only the rows inside the viewport can be shown; they follow each
    // other from the one at the top edge.
    const QRect view = viewport()->rect();
    int first = 0;
    for (QTreeWidgetItem *item = itemAt(QPoint(0, 0)); item; item = itemBelow(item)) {
        if (!visualItemRect(item).intersects(view))
            break;
        const int index = indexOf(item);
        if (index > 0 && (first == 0 || index < first))
            first = index;
    }
    return first;
}

int ContentTree::lastExpandedIndex() const
{
    flushRemovals();
    if (m_shapeKnown) {
        const qsizetype last = m_expanded.lastIndexOf(true);
        return last >= 0 ? int(last) + 1 : 0;
    }
    // One walk with model indexes built top-down (see expandBuilt).
    QSet<const QTreeWidgetItem *> expanded;
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        const int rowCount = model()->rowCount(parent);
        for (int row = 0; row < rowCount; ++row) {
            const QModelIndex index = model()->index(row, 0, parent);
            if (!model()->hasChildren(index))
                continue;
            if (isExpanded(index))
                expanded.insert(itemFromIndex(index));
            pending.append(index);
        }
    }
    for (qsizetype n = m_order.size() - 1; n >= 0; --n) {
        if (expanded.contains(m_order.at(n)))
            return int(n) + 1;
    }
    return 0;
}

void ContentTree::makeVisible(QTreeWidgetItem *item)
{
    flushRemovals();
    if (!item)
        return;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    scrollToItem(item);
}

void ContentTree::selectNode(QTreeWidgetItem *item)
{
    flushRemovals();
    ++m_quiet;
    setCurrentItem(item);
    if (item)
        item->setSelected(true);
    --m_quiet;
}

QTreeWidgetItem *ContentTree::selectedNode() const
{
    flushRemovals();
    const QList<QTreeWidgetItem *> items = selectedItems();
    return items.isEmpty() ? nullptr : items.constFirst();
}

void ContentTree::onCheckToggled(QTreeWidgetItem *item)
{
    if (m_inGesture)
        m_tickedDuringGesture = true;
    if (m_shapeKnown) {
        if (const int index = indexOf(item))
            m_checked[index - 1] = isNodeChecked(item);
    }
    if (m_quiet == 0)
        Q_EMIT nodeCheck(item);
}

void ContentTree::onCurrentItemChanged(QTreeWidgetItem *current)
{
    // Keyboard moves select a node without a click.
    if (m_quiet == 0 && current && !(QApplication::mouseButtons() & Qt::LeftButton))
        Q_EMIT nodeClick(current);
}

void ContentTree::onItemClicked(QTreeWidgetItem *item)
{
    // A click on a check box ticks the node without selecting it: the node
    // the editor shows stays the selected one, so nothing is loaded.
    if (m_quiet != 0 || !item || item != selectedNode() || m_tickedDuringGesture)
        return;
    m_clickedDuringGesture = true;
    Q_EMIT nodeClick(item);
}

void ContentTree::mousePressEvent(QMouseEvent *event)
{
    m_inGesture = true;
    m_selectedAtPress = selectedNode();
    m_clickedDuringGesture = false;
    m_tickedDuringGesture = false;
    QTreeWidget::mousePressEvent(event);
}

void ContentTree::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // A press dragged to another row, or out of the view, selects without a
    // click; the node it leaves selected is loaded all the same.
    QTreeWidgetItem *selected = selectedNode();
    if (m_quiet == 0 && selected && selected != m_selectedAtPress && !m_clickedDuringGesture)
        Q_EMIT nodeClick(selected);
    m_inGesture = false;
    m_selectedAtPress = nullptr;
    m_clickedDuringGesture = false;
    m_tickedDuringGesture = false;
}
