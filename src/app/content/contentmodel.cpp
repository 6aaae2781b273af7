/*
 * Presents a live tree of DataNode objects to Qt views. Every index carries its node's pointer, so
 * lookups run from index to node to collection and back; node positions count from 1 and rows from
 * 0, and the two are converted wherever they meet. Insertions, removals and moves arrive in pairs,
 * one call before and one after, and each pair becomes the matching begin and end calls of
 * QAbstractItemModel, with m_changing raised in between.
 */
#include "app/content/contentmodel.h"

#include "core/model/datanodes.h"

ContentModel::ContentModel(QObject *parent)
    : QAbstractItemModel(parent)
{}

ContentModel::~ContentModel()
{
    if (m_root)
        m_root->RemoveObserver(this);
}

void ContentModel::setRoot(DataNodes *root)
{
    // Setting the same root again must not reset the model, as a reset makes the views drop their
    // expanded and selected rows.
    if (root == m_root)
        return;
    beginResetModel();
    if (m_root)
        m_root->RemoveObserver(this);
    m_root = root;
    if (m_root)
        m_root->AddObserver(this);
    endResetModel();
}

DataNode *ContentModel::nodeOf(const QModelIndex &index)
{
    // The cast holds only for indexes of this model, whose internal pointer is a DataNode wherever
    // one is created.
    return index.isValid() ? static_cast<DataNode *>(index.internalPointer()) : nullptr;
}

QModelIndex ContentModel::indexOf(const DataNode *node) const
{
    if (!node || !m_root || node->Index() < 1 || !node->Parent())
        return {};
    // Only nodes below the shown root have an index here.
    const DataNodes *collection = node->Parent();
    // Climbs from each collection to the node that owns it. Running out of owners before meeting
    // m_root means the node hangs under another root. A third-level node passes two owners on the
    // way.
    while (collection != m_root) {
        const DataNode *owner = collection->Parent();
        if (!owner || !owner->Parent())
            return {};
        collection = owner->Parent();
    }
    return createIndex(node->Index() - 1, 0, const_cast<DataNode *>(node));
}

DataNodes *ContentModel::collectionOf(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_root;
    return nodeOf(parent)->Childs();
}

QModelIndex ContentModel::indexOfCollection(const DataNodes &collection) const
{
    // The root collection has no owning node to show, so its rows lie under the invalid index.
    if (&collection == m_root)
        return {};
    DataNode *owner = collection.Parent();
    return owner ? createIndex(owner->Index() - 1, 0, owner) : QModelIndex();
}

QModelIndex ContentModel::index(int row, int column, const QModelIndex &parent) const
{
    const DataNodes *collection = collectionOf(parent);
    if (!collection || column != 0 || row < 0 || row >= collection->Count())
        return {};
    return createIndex(row, 0, collection->Item(row + 1));
}

QModelIndex ContentModel::parent(const QModelIndex &child) const
{
    const DataNode *node = nodeOf(child);
    const DataNodes *collection = node ? node->Parent() : nullptr;
    if (!collection || collection == m_root)
        return {};
    return indexOfCollection(*collection);
}

int ContentModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const DataNodes *collection = collectionOf(parent);
    return collection ? collection->Count() : 0;
}

int ContentModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool ContentModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant ContentModel::data(const QModelIndex &index, int role) const
{
    const DataNode *node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->Text();
    case Qt::CheckStateRole:
        return node->Active() ? Qt::Checked : Qt::Unchecked;
    case KindRole:
        return node->DataNodeType();
    default:
        return {};
    }
}

bool ContentModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    DataNode *node = nodeOf(index);
    if (!node || role != Qt::CheckStateRole)
        return false;
    // A partial check counts as unticked. The mark is repainted only if a handler changes the node
    // and nodeChanged follows.
    Q_EMIT checkRequested(node, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ContentModel::flags(const QModelIndex &index) const
{
    const DataNode *node = nodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    // Checkable whether ticked or not, so that an unticked entry is told
    // as one that can be ticked. Values never have children, which spares
    // the view asking.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    // Tests for a missing collection, not an empty one: an empty collection can still gain rows.
    if (!node->Childs())
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

void ContentModel::nodesAboutToBeInserted(DataNodes &collection, int first, int last)
{
    // Raised before the begin call and lowered after the end call, so that slots run by either one
    // see isChangingShape() as true.
    ++m_changing;
    beginInsertRows(indexOfCollection(collection), first - 1, last - 1);
}

void ContentModel::nodesInserted(DataNodes &, int, int)
{
    endInsertRows();
    --m_changing;
}

void ContentModel::nodesAboutToBeRemoved(DataNodes &collection, int first, int last)
{
    ++m_changing;
    // Emptying the root (a new or opened project, the end of the program)
    // leaves nothing to keep: one reset spares the views from following
    // every expanded and selected row out of the tree.
    m_resetting = &collection == m_root && first == 1 && last == collection.Count();
    if (m_resetting) {
        beginResetModel();
        return;
    }
    beginRemoveRows(indexOfCollection(collection), first - 1, last - 1);
}

void ContentModel::nodesRemoved(DataNodes &, int, int)
{
    // The choice made before the removal is remembered, because the count it was based on has
    // changed by now and the end call must match the begin call.
    if (m_resetting) {
        m_resetting = false;
        endResetModel();
        --m_changing;
        return;
    }
    endRemoveRows();
    --m_changing;
}

void ContentModel::nodeAboutToBeMoved(DataNodes &collection, int from, int to)
{
    // The row the node goes before, counted before the move.
    const QModelIndex parent = indexOfCollection(collection);
    // Moving from 2 to 4 gives destination 4, before the old fifth row; moving from 4 to 2 gives
    // 1, before the old second row.
    const int destination = to > from ? to : to - 1;
    ++m_changing;
    beginMoveRows(parent, from - 1, from - 1, parent, destination);
}

void ContentModel::nodeMoved(DataNodes &, int, int)
{
    endMoveRows();
    --m_changing;
}

void ContentModel::nodeChanged(DataNode &node)
{
    const QModelIndex index = createIndex(node.Index() - 1, 0, &node);
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::CheckStateRole});
}

void ContentModel::rootDestroyed(DataNodes &root)
{
    if (&root != m_root)
        return;
    beginResetModel();
    // Forgetting the root keeps setRoot and the destructor from calling RemoveObserver on a
    // destroyed object.
    m_root = nullptr;
    endResetModel();
}
