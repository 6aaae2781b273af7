#include "core/model/datanodes.h"

#include "core/model/messagesink.h"
#include "core/model/titles.h"

DataNodes::DataNodes() = default;

DataNodes::~DataNodes()
{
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
    raw->SetValue(Value);
    m_items.append(std::move(node));
    Renumber(Count());
    raw->SetActive(true);
    RaiseAdd(raw);
    return raw;
}

void DataNodes::Clear()
{
    for (int k = Count(); k >= 1; --k) {
        if (k <= Count())
            m_items.at(k - 1)->Delete();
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
    const int id = m_nextSubscriberId++;
    m_subscribers.append({id, std::move(events)});
    return id;
}

void DataNodes::Unsubscribe(int id)
{
    m_subscribers.removeIf([id](const Subscriber &s) { return s.id == id; });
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
    DataNodePtr node = m_items.takeAt(from - 1);
    m_items.insert(DestinationIndex - 1, std::move(node));
    Renumber(qMin(from, DestinationIndex));
    RaiseMove(DN);
}

void DataNodes::RemoveItem(int Index)
{
    if (Index < 1 || Index > Count())
        return;
    RaiseRemove(m_items.at(Index - 1).get());
    m_items.removeAt(Index - 1);
    Renumber(Index);
}

template<typename Pick> void DataNodes::deliver(DataNode *DN, Pick pick)
{
    // Index-based: a subscriber may unsubscribe while being called.
    for (qsizetype s = 0; s < m_subscribers.size(); ++s) {
        const auto &handler = pick(m_subscribers.at(s).events);
        if (handler)
            handler(DN);
    }
}

void DataNodes::RaiseAdd(DataNode *DN)
{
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
    Clear();
    m_items = std::move(source.m_items);
    source.m_items.clear();
    for (const DataNodePtr &node : m_items)
        node->SetParent(this);
    Renumber();
    return true;
}
