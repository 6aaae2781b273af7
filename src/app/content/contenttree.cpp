#include "app/content/contenttree.h"

#include "app/content/contentmodel.h"
#include "core/model/datanodes.h"
#include "core/model/nodekey.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopeGuard>

#include <functional>

namespace {

bool holdsValues(const DataNodes &collection)
{
    return collection.DataNodesType() == dnsParameterValues ||
           collection.DataNodesType() == dnsVariableValues;
}

// The number of nodes in a node's subtree, itself included. Values have no
// children, so their collections are counted, not walked.
int subtreeSize(const DataNode &node)
{
    int size = 1;
    if (const DataNodes *childs = node.Childs()) {
        if (holdsValues(*childs)) {
            size += childs->Count();
        } else {
            for (const DataNodePtr &child : *childs)
                size += subtreeSize(*child);
        }
    }
    return size;
}

bool hasChildNodes(const DataNode &node)
{
    return node.Childs() && node.Childs()->Count() > 0;
}

} // namespace

ContentTree::ContentTree(QWidget *parent)
    : QTreeView(parent)
    , m_model(new ContentModel(this))
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_model);
    connect(m_model, &ContentModel::checkRequested, this, &ContentTree::onCheckRequested);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current); });
    connect(this, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { onClicked(index); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { Q_EMIT nodeCollapse(nodeOfIndex(index)); });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        m_nothingExpanded = false;
        Q_EMIT nodeExpand(nodeOfIndex(index));
    });
    // A reset view has nothing expanded.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_nothingExpanded = true; });
}

void ContentTree::showRoot(DataNodes *root)
{
    ++m_quiet;
    m_model->setRoot(root);
    --m_quiet;
}

DataNodes *ContentTree::shownRoot() const
{
    return m_model->root();
}

bool ContentTree::isQuiet() const
{
    // While the model changes shape the view picks another current node
    // by its own rule; that is no click.
    return m_quiet > 0 || m_model->isChangingShape();
}

int ContentTree::nodeCount() const
{
    const DataNodes *root = shownRoot();
    if (!root)
        return 0;
    int count = 0;
    for (const DataNodePtr &node : *root)
        count += subtreeSize(*node);
    return count;
}

DataNode *ContentTree::nodeAt(int index) const
{
    const DataNodes *collection = shownRoot();
    int remaining = index;
    if (!collection || remaining < 1)
        return nullptr;
    // Skip whole subtrees until the one that holds the index.
    while (collection) {
        const DataNodes *next = nullptr;
        for (const DataNodePtr &node : *collection) {
            if (remaining == 1)
                return node.get();
            const int size = subtreeSize(*node);
            if (remaining <= size) {
                --remaining;
                next = node->Childs();
                break;
            }
            remaining -= size;
        }
        collection = next;
    }
    return nullptr;
}

int ContentTree::indexOf(const DataNode *node) const
{
    if (!m_model->indexOf(node).isValid())
        return 0;
    // Each node follows its parent and the subtrees of its earlier siblings.
    int index = 0;
    for (const DataNode *n = node; n; n = parentNode(n)) {
        index += 1;
        const DataNodes *siblings = n->Parent();
        if (holdsValues(*siblings)) {
            index += n->Index() - 1;
        } else {
            for (int k = 1; k < n->Index(); ++k)
                index += subtreeSize(*siblings->Item(k));
        }
    }
    return index;
}

DataNode *ContentTree::nodeByKey(const QString &key) const
{
    const DataNodes *root = shownRoot();
    if (!root || key.isEmpty())
        return nullptr;
    DataNode *node = root->Item(NodeKey::KeyIndexC(key));
    const int j = NodeKey::KeyIndexP(key);
    const int k = NodeKey::KeyIndexV(key);
    if (node && j != 0) {
        node = node->Childs() ? node->Childs()->Item(j) : nullptr;
        if (node && k != 0)
            node = node->Childs() ? node->Childs()->Item(k) : nullptr;
    }
    // A key names a node only with all its non-zero parts.
    if (node && node->Key() != key)
        return nullptr;
    return node;
}

QString ContentTree::keyOf(const DataNode *node)
{
    return node ? node->Key() : QString();
}

DataNode *ContentTree::parentNode(const DataNode *node)
{
    const DataNodes *collection = node ? node->Parent() : nullptr;
    return collection ? collection->Parent() : nullptr;
}

DataNode *ContentTree::previousSibling(const DataNode *node)
{
    const DataNodes *collection = node ? node->Parent() : nullptr;
    return collection ? collection->Item(node->Index() - 1) : nullptr;
}

DataNode *ContentTree::nextSibling(const DataNode *node)
{
    const DataNodes *collection = node ? node->Parent() : nullptr;
    return collection ? collection->Item(node->Index() + 1) : nullptr;
}

QModelIndex ContentTree::indexOfNode(const DataNode *node) const
{
    return m_model->indexOf(node);
}

DataNode *ContentTree::nodeOfIndex(const QModelIndex &index)
{
    return ContentModel::nodeOf(index);
}

DataNode *ContentTree::nodeAtPoint(const QPoint &point) const
{
    return nodeOfIndex(indexAt(point));
}

QRect ContentTree::nodeRect(const DataNode *node) const
{
    const QModelIndex index = indexOfNode(node);
    return index.isValid() ? visualRect(index) : QRect();
}

QString ContentTree::nodeText(const DataNode *node) const
{
    return m_model->data(indexOfNode(node), Qt::DisplayRole).toString();
}

bool ContentTree::isNodeChecked(const DataNode *node) const
{
    if (node && node == m_checking)
        return m_checkingChecked;
    return node && node->Active();
}

void ContentTree::setNodeChecked(DataNode *node, bool checked)
{
    // The node tells the model, which repaints the mark; no tick, no nodeCheck.
    if (node)
        node->SetActive(checked);
}

bool ContentTree::isNodeExpanded(const DataNode *node) const
{
    const QModelIndex index = indexOfNode(node);
    return index.isValid() && isExpanded(index);
}

void ContentTree::setIndexExpanded(const QModelIndex &index, bool expanded)
{
    if (expanded)
        expand(index);
    else
        collapse(index);
}

void ContentTree::showExpandedStates()
{
    const DataNodes *root = shownRoot();
    if (!root)
        return;
    if (m_nothingExpanded && expandAllAtOnce(*root))
        return;
    QList<QModelIndex> differ;
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        const DataNodes *collection = parent.isValid() ? nodeOfIndex(parent)->Childs() : root;
        if (!collection || holdsValues(*collection))
            continue;
        for (const DataNodePtr &node : *collection) {
            if (!hasChildNodes(*node))
                continue;
            const QModelIndex index = m_model->index(node->Index() - 1, 0, parent);
            if (isExpanded(index) != node->Expanded())
                differ.append(index);
            pending.append(index);
        }
    }
    if (differ.isEmpty())
        return;
    // Expanding a node of a laid-out view lays its rows out at once; with
    // many to change, one layout afterwards is far cheaper.
    // The signals of a bulk change go to nobody who needs them one by one:
    // the window ignores the tree's events while it refreshes the tree.
    const bool bulk = differ.size() > BulkChange;
    const QSignalBlocker quiet(bulk ? this : nullptr);
    if (bulk)
        scheduleDelayedItemsLayout();
    for (const QModelIndex &index : std::as_const(differ))
        setIndexExpanded(index, nodeOfIndex(index)->Expanded());
    m_nothingExpanded = false;
}

bool ContentTree::expandAllAtOnce(const DataNodes &root)
{
    // A project just shown (an opened file keeps no expanded states, so
    // every node is to be expanded) is laid out in one pass that expands as
    // it goes: far cheaper than expanding its nodes one by one and laying
    // the rows out afterwards. That pass also expands the nodes without
    // children and those to stay collapsed; a few of them are put right
    // afterwards, many are left to the usual way.
    int branches = 0;
    QList<const DataNode *> exceptions;
    const std::function<bool(const DataNodes &)> survey = [&](const DataNodes &collection) {
        if (holdsValues(collection))
            return true;
        for (const DataNodePtr &node : collection) {
            if (!node->Childs())
                continue;
            if (!hasChildNodes(*node) || !node->Expanded()) {
                if (exceptions.size() == BulkChange)
                    return false;
                exceptions.append(node.get());
            }
            if (hasChildNodes(*node)) {
                ++branches;
                if (!survey(*node->Childs()))
                    return false;
            }
        }
        return true;
    };
    if (!survey(root) || branches <= BulkChange)
        return false;
    const QSignalBlocker quiet(this);
    expandAll();
    for (const DataNode *node : std::as_const(exceptions))
        collapse(indexOfNode(node));
    m_nothingExpanded = false;
    return true;
}

bool ContentTree::isNodeShown(const DataNode *node) const
{
    const QModelIndex index = indexOfNode(node);
    if (!index.isValid())
        return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) {
        if (!isExpanded(p))
            return false;
    }
    const QRect rect = visualRect(index);
    return rect.isValid() && viewport()->rect().intersects(rect);
}

int ContentTree::firstShownIndex() const
{
    // Rows follow the index order from the top edge down, so the row at the
    // top edge has the lowest index of those shown.
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid() || !visualRect(top).intersects(viewport()->rect()))
        return 0;
    return indexOf(nodeOfIndex(top));
}

int ContentTree::lastExpandedIndex() const
{
    const DataNode *last = lastExpandedNode();
    return last ? indexOf(last) : 0;
}

DataNode *ContentTree::lastExpandedNode() const
{
    // Backwards through the index order: a node's children come after it.
    const std::function<DataNode *(const DataNodes &)> lastIn =
        [&](const DataNodes &collection) -> DataNode * {
        if (holdsValues(collection))
            return nullptr;
        for (int k = collection.Count(); k >= 1; --k) {
            DataNode *node = collection.Item(k);
            if (!hasChildNodes(*node))
                continue;
            if (DataNode *inside = lastIn(*node->Childs()))
                return inside;
            if (isExpanded(indexOfNode(node)))
                return node;
        }
        return nullptr;
    };
    const DataNodes *root = shownRoot();
    return root ? lastIn(*root) : nullptr;
}

void ContentTree::makeVisible(DataNode *node)
{
    const QModelIndex index = indexOfNode(node);
    if (!index.isValid())
        return;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    scrollTo(index);
}

void ContentTree::selectNode(DataNode *node)
{
    ++m_quiet;
    const auto restore = qScopeGuard([this] { --m_quiet; });
    const QModelIndex index = indexOfNode(node);
    if (!index.isValid()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

DataNode *ContentTree::selectedNode() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : nodeOfIndex(selected.constFirst());
}

void ContentTree::onCheckRequested(DataNode *node, bool checked)
{
    if (m_inGesture)
        m_tickedDuringGesture = true;
    if (isQuiet())
        return;
    m_checking = node;
    m_checkingChecked = checked;
    const auto restore = qScopeGuard([this] { m_checking = nullptr; });
    Q_EMIT nodeCheck(node);
}

void ContentTree::onCurrentChanged(const QModelIndex &current)
{
    // Keyboard moves select a node without a click.
    if (!isQuiet() && current.isValid() && !(QApplication::mouseButtons() & Qt::LeftButton))
        Q_EMIT nodeClick(nodeOfIndex(current));
}

void ContentTree::onClicked(const QModelIndex &index)
{
    // A click on a check box ticks the node without selecting it: the node
    // the editor shows stays the selected one, so nothing is loaded.
    DataNode *node = nodeOfIndex(index);
    if (isQuiet() || !node || node != selectedNode() || m_tickedDuringGesture)
        return;
    m_clickedDuringGesture = true;
    Q_EMIT nodeClick(node);
}

void ContentTree::mousePressEvent(QMouseEvent *event)
{
    m_inGesture = true;
    m_selectedAtPress = selectedNode();
    m_clickedDuringGesture = false;
    m_tickedDuringGesture = false;
    QTreeView::mousePressEvent(event);
}

void ContentTree::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    // A press dragged to another row, or out of the view, selects without a
    // click; the node it leaves selected is loaded all the same.
    DataNode *selected = selectedNode();
    if (!isQuiet() && selected && selected != m_selectedAtPress && !m_clickedDuringGesture)
        Q_EMIT nodeClick(selected);
    m_inGesture = false;
    m_selectedAtPress = nullptr;
    m_clickedDuringGesture = false;
    m_tickedDuringGesture = false;
}
