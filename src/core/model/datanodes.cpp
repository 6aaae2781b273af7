/*
 * Keeps an ordered list of nodes numbered from 1 and announces its changes in two ways.
 * Subscribers may sit on any collection and hear Add, Move and Remove after the event has climbed
 * from the collection where it arose. Observers are looked up at the root alone and are told
 * before and after a change, with positions. A removal raises the root's quiet counter between its
 * two calls, so whatever happens inside it reaches no observer. The index stored in each node must
 * match its place in the list, so changes to the list are followed by Renumber.
 */
#include "core/model/datanodes.h"

#include "core/model/datanodesobserver.h"
#include "core/model/messagesink.h"
#include "core/model/titles.h"

DataNodes::DataNodes() = default;

DataNodes::~DataNodes()
{
    if (m_watch) {
        // Iterates over a copy, since an observer may take itself off the list while it is told.
        const QList<DataNodesObserver *> observers = m_watch->observers;
        for (DataNodesObserver *observer : observers)
            observer->rootDestroyed(*this);
    }
    // Destruction raises no events; detach what is left so that nodes a
    // caller still holds reach nothing of this collection.
    for (const DataNodePtr &node : m_items)
        node->SetParent(nullptr);
}

DataNode *DataNodes::Add(const QString &Value)
{
    auto node = std::make_shared<DataNode>();
    DataNode *raw = node.get();
    raw->SetParent(this);
    raw->SetDataNodeType(m_type);
    // The index is still 0 here, so setting the value tells no observer of a node that is not in
    // the list yet.
    raw->SetValue(Value);
    tellAboutToInsert(Count() + 1, Count() + 1);
    m_items.append(std::move(node));
    // Must come before SetActive, which tells the node from its siblings by index.
    Renumber(Count());
    tellInserted(Count(), Count());
    raw->SetActive(true);
    RaiseAdd(raw);
    return raw;
}

void DataNodes::Clear()
{
    // Observers hear of one removal of all items, not of one per node.
    const int n = Count();
    if (n > 0)
        tellAboutToRemove(1, n);
    // Observers do not count here, as they have been told of the whole range. Only subscribers
    // need the slower way that raises one Remove per node.
    if (isHeardAbove()) {
        for (int k = Count(); k >= 1; --k) {
            // A Remove handler may delete further items, so the count is checked again at each
            // step.
            if (k <= Count())
                m_items.at(k - 1)->Delete();
        }
    } else {
        dropItems();
    }
    if (n > 0)
        tellRemoved(1, n);
}

bool DataNodes::isHeardAbove() const
{
    // Climbs from a collection to its owning node and on to the collection that holds that node,
    // the same way the events take.
    for (const DataNodes *c = this; c; c = c->m_parent ? c->m_parent->Parent() : nullptr) {
        if (c->m_watch && !c->m_watch->subscribers.isEmpty())
            return true;
    }
    return false;
}

void DataNodes::dropItems()
{
    // What Delete does to each node, last first and each node after its
    // descendants, without the Remove events that nobody above hears: a
    // project of a million nodes is dropped this way on every Open.
    while (!m_items.isEmpty()) {
        DataNode &node = *m_items.constLast();
        DataNodes *childs = node.m_childs.get();
        // Nobody above listens, but somebody may have subscribed to this child collection itself.
        // Delete then raises the events for it and also takes the node off this list, so the loop
        // still advances.
        if (childs && childs->m_watch && !childs->m_watch->subscribers.isEmpty()) {
            node.Delete(); // its collection hears of its descendants
            continue;
        }
        if (childs) {
            childs->dropItems();
            childs->m_parent = nullptr;
            node.m_childs.reset();
        }
        // Cleared before removeLast, which may drop the last reference and destroy the node. If a
        // caller still holds it, it is left detached as after Delete.
        node.m_index = 0;
        node.m_value.clear();
        node.m_parent = nullptr;
        m_items.removeLast();
    }
}

DataNode *DataNodes::Item(int Index) const
{
    if (Index < 1 || Index > Count())
        return nullptr;
    return m_items.at(Index - 1).get();
}

DataNodePtr DataNodes::ItemRef(int Index) const
{
    if (Index < 1 || Index > Count())
        return nullptr;
    return m_items.at(Index - 1);
}

void DataNodes::Remove(int Index)
{
    if (DataNode *node = Item(Index))
        node->Delete();
}

int DataNodes::Subscribe(DataNodesEvents events)
{
    Watch &w = watch();
    // Ids count up and are not reused after Unsubscribe, so an old id cannot remove a later
    // subscriber.
    const int id = w.nextSubscriberId++;
    w.subscribers.append({id, std::move(events)});
    return id;
}

void DataNodes::Unsubscribe(int id)
{
    if (m_watch)
        m_watch->subscribers.removeIf([id](const Subscriber &s) { return s.id == id; });
}

void DataNodes::AddObserver(DataNodesObserver *observer)
{
    if (!observer)
        return;
    Watch &w = watch();
    if (!w.observers.contains(observer))
        w.observers.append(observer);
}

DataNodes::Watch &DataNodes::watch()
{
    if (!m_watch)
        m_watch = std::make_unique<Watch>();
    return *m_watch;
}

void DataNodes::RemoveObserver(DataNodesObserver *observer)
{
    if (m_watch)
        m_watch->observers.removeAll(observer);
}

DataNodes *DataNodes::Root()
{
    DataNodes *root = this;
    while (root->m_parent && root->m_parent->Parent())
        root = root->m_parent->Parent();
    return root;
}

template<typename Tell> void DataNodes::tellObservers(Tell tell)
{
    DataNodes *root = Root();
    // While quiet is above 0 an enclosing removal has already been announced, and this change
    // belongs to it.
    if (!root->m_watch || root->m_watch->quiet > 0)
        return;
    // A copy: an observer may stop watching while it is told.
    const QList<DataNodesObserver *> observers = root->m_watch->observers;
    for (DataNodesObserver *observer : observers)
        tell(*observer);
}

void DataNodes::tellAboutToInsert(int first, int last)
{
    tellObservers([&](DataNodesObserver &o) { o.nodesAboutToBeInserted(*this, first, last); });
}

void DataNodes::tellInserted(int first, int last)
{
    tellObservers([&](DataNodesObserver &o) { o.nodesInserted(*this, first, last); });
}

void DataNodes::tellAboutToRemove(int first, int last)
{
    tellObservers([&](DataNodesObserver &o) { o.nodesAboutToBeRemoved(*this, first, last); });
    // What the removal takes along (descendants, a cleared child
    // collection) goes with it untold.
    if (DataNodes *root = Root(); root->m_watch)
        ++root->m_watch->quiet;
}

void DataNodes::tellRemoved(int first, int last)
{
    // Lowered before telling, so the outermost removal is heard while nested ones stay silent.
    // Deleting a watched node with children takes quiet from 0 to 1, to 2 and back for the
    // children, to 2 and back again in RemoveItem, then to 0, where nodesRemoved goes out. The
    // test against 0 keeps the counter from going negative if the watch was created in the middle
    // of a removal.
    if (DataNodes *root = Root(); root->m_watch && root->m_watch->quiet > 0)
        --root->m_watch->quiet;
    tellObservers([&](DataNodesObserver &o) { o.nodesRemoved(*this, first, last); });
}

void DataNodes::tellChanged(DataNode &node)
{
    tellObservers([&](DataNodesObserver &o) { o.nodeChanged(node); });
}

void DataNodes::Dispose()
{
    Clear();
    m_items.clear();
    m_items.squeeze();
    m_parent = nullptr;
}

void DataNodes::MoveItem(DataNode *DN, int DestinationIndex)
{
    const int n = Count();
    if (DestinationIndex < 1 || DestinationIndex > n) {
        Messages::show(QStringLiteral("DestinationIndex out of range"), MsgButtons::Ok,
                       MsgIcon::Exclamation, Titles::ApplicationTitle());
        return;
    }
    Q_ASSERT(DN && DN->Parent() == this);
    if (!DN || DN->Parent() != this || DN->Index() < 1 || DN->Index() > n)
        return;
    const int from = DN->Index();
    const bool moves = from != DestinationIndex;
    if (moves) {
        tellObservers(
            [&](DataNodesObserver &o) { o.nodeAboutToBeMoved(*this, from, DestinationIndex); });
    }
    // The destination counts positions after the node has been taken out. Moving 1 to 3 in A B C D
    // leaves B C D, then inserts at offset 2 and gives B C A D. Items before the smaller of the
    // two positions keep their numbers.
    DataNodePtr node = m_items.takeAt(from - 1);
    m_items.insert(DestinationIndex - 1, std::move(node));
    Renumber(qMin(from, DestinationIndex));
    if (moves)
        tellObservers([&](DataNodesObserver &o) { o.nodeMoved(*this, from, DestinationIndex); });
    // Raised even when the position stays the same, unlike the observer calls above.
    RaiseMove(DN);
}

void DataNodes::RemoveItem(int Index)
{
    if (Index < 1 || Index > Count())
        return;
    // Delete has told the observers already; this tells them only when
    // called on its own.
    tellAboutToRemove(Index, Index);
    // Raised while the node is still listed, so handlers can read its index and find it in its
    // collection.
    RaiseRemove(m_items.at(Index - 1).get());
    m_items.removeAt(Index - 1);
    Renumber(Index);
    tellRemoved(Index, Index);
}

template<typename Pick> void DataNodes::deliver(DataNode *DN, Pick pick)
{
    // Index-based: a subscriber may unsubscribe while being called.
    for (qsizetype s = 0; m_watch && s < m_watch->subscribers.size(); ++s) {
        const auto &handler = pick(m_watch->subscribers.at(s).events);
        if (handler)
            handler(DN);
    }
}

void DataNodes::RaiseAdd(DataNode *DN)
{
    // The spelled-out reference return type keeps the std::function from being copied for each
    // subscriber.
    deliver(
        DN, [](const DataNodesEvents &e) -> const auto & { return e.Add; });
    if (m_parent)
        m_parent->pobjChilds_Add(DN);
}

void DataNodes::RaiseMove(DataNode *DN)
{
    deliver(
        DN, [](const DataNodesEvents &e) -> const auto & { return e.Move; });
    if (m_parent)
        m_parent->pobjChilds_Move(DN);
}

void DataNodes::RaiseRemove(DataNode *DN)
{
    deliver(
        DN, [](const DataNodesEvents &e) -> const auto & { return e.Remove; });
    if (m_parent)
        m_parent->pobjChilds_Remove(DN);
}

void DataNodes::Renumber(int from)
{
    for (int k = qMax(1, from); k <= Count(); ++k)
        m_items.at(k - 1)->SetIndex(k);
}

bool DataNodes::TakeItems(DataNodes &source)
{
    if (&source == this || source.m_type != m_type)
        return false;
    // The old items leave before the new ones are announced, so observers see a removal of the old
    // range and then an insertion from 1 to n into an empty collection.
    Clear();
    const int n = int(source.m_items.size());
    if (n > 0)
        tellAboutToInsert(1, n);
    m_items = std::move(source.m_items);
    // Emptied explicitly because the destructor of source clears the parent of each node it still
    // lists, which would detach nodes that now belong here.
    source.m_items.clear();
    // Only the top nodes need a new parent; deeper collections point to their owning nodes, which
    // have not moved.
    for (const DataNodePtr &node : m_items)
        node->SetParent(this);
    Renumber();
    if (n > 0)
        tellInserted(1, n);
    return true;
}
