/*
 * Implements one tree node: its value, its active flag, its position key and its removal. A node
 * reports a changed value or flag to the collection that holds it, which passes the news to the
 * observers at the root. Add, Move and Remove events take another way up: a child collection hands
 * them to its owning node, and the pobjChilds_ methods pass them to the collection around that
 * node. Both ways end where m_parent is null.
 */
#include "core/model/datanode.h"

#include "core/model/datanodes.h"
#include "core/model/nodekey.h"

DataNode::DataNode()
    : m_childs(std::make_unique<DataNodes>())
{
    m_childs->SetParent(this);
}

DataNode::~DataNode() = default;

void DataNode::SetDataNodeType(int type)
{
    // Collection and node types share their numbers, since Add passes the collection's type in
    // here: a compiler's collection gets type 1, so what is added to it becomes a parameter.
    m_type = quint8(type);
    switch (type) {
    case dntCompiler:
        m_childs->SetDataNodesType(dnsParameters);
        break;
    case dntParameter:
        m_childs->SetDataNodesType(dnsParameterValues);
        break;
    case dntVariable:
        m_childs->SetDataNodesType(dnsVariableValues);
        break;
    default:
        m_childs.reset();
        break;
    }
}

void DataNode::SetActive(bool active)
{
    if (m_active != active) {
        m_active = active;
        tellChanged();
    }
    if (!active || !m_parent)
        return;
    if (m_type != dntParameterValue && m_type != dntVariableValue)
        return;
    // Runs even when the flag was already set, because the file reader may have stored several
    // active siblings. The nested calls pass false and return above, so this goes one level deep.
    for (const DataNodePtr &sibling : *m_parent) {
        if (sibling->Index() != m_index)
            sibling->SetActive(false);
    }
}

void DataNode::SetValue(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    tellChanged();
}

void DataNode::tellChanged()
{
    // A node not yet numbered (inside Add, or being read) is in no view.
    if (m_parent && m_index >= 1)
        m_parent->tellChanged(*this);
}

void DataNode::Delete()
{
    // The collection drops its reference below; stay alive until done.
    const DataNodePtr self = m_parent ? m_parent->ItemRef(m_index) : nullptr;
    Q_ASSERT(!m_parent || m_index < 1 || self.get() == this);
    // Observers hear of the node leaving with its subtree as one removal.
    DataNodes *collection = m_index >= 1 ? m_parent : nullptr;
    // Index and collection are kept in locals because both fields are reset before the closing
    // tellRemoved.
    const int index = m_index;
    if (collection)
        collection->tellAboutToRemove(index, index);
    if (m_childs) {
        m_childs->Dispose();
        m_childs.reset();
    }
    if (m_parent)
        m_parent->RemoveItem(m_index);
    // Reset after RemoveItem, so Remove handlers still see the node's index, value and parent.
    m_index = 0;
    m_value.clear();
    m_parent = nullptr;
    if (collection)
        collection->tellRemoved(index, index);
}

QString DataNode::Key() const
{
    // Parameter 2 of compiler 3 gives c3p2v0 and its value 4 gives c3p2v4. Variable 3 gives c3p0v0
    // just as compiler 3 does, so a key is unique within one tree.
    const DataNode *owner = m_parent ? m_parent->Parent() : nullptr;
    switch (m_type) {
    case dntCompiler:
    case dntVariable:
        return NodeKey::BuildNodeKey(m_index, 0, 0);
    case dntParameter:
    case dntVariableValue:
        return NodeKey::BuildNodeKey(owner ? owner->Index() : 0, m_index, 0);
    case dntParameterValue: {
        const DataNode *compiler = owner && owner->Parent() ? owner->Parent()->Parent() : nullptr;
        return NodeKey::BuildNodeKey(compiler ? compiler->Index() : 0, owner ? owner->Index() : 0,
                                     m_index);
    }
    default:
        return QString();
    }
}

void DataNode::Move(int DestinationIndex)
{
    if (m_parent)
        m_parent->MoveItem(this, DestinationIndex);
}

QString DataNode::Text() const
{
    if (!m_value.isEmpty())
        return m_value;
    return QString(64, QLatin1Char(' '));
}

void DataNode::pobjChilds_Add(DataNode *DN)
{
    if (m_parent)
        m_parent->RaiseAdd(DN);
}

void DataNode::pobjChilds_Move(DataNode *DN)
{
    if (m_parent)
        m_parent->RaiseMove(DN);
}

void DataNode::pobjChilds_Remove(DataNode *DN)
{
    if (m_parent)
        m_parent->RaiseRemove(DN);
}
