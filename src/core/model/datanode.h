#pragma once

#include <QString>

#include <memory>

class DataNodes;
class PropertyBag;
class TextPool;

enum DataNodeTypes {
    dntCompiler = 0,
    dntParameter = 1,
    dntParameterValue = 2,
    dntVariable = 3,
    dntVariableValue = 4,
};

// One entry of the project: a compiler, parameter, parameter value, variable
// or variable value. Nodes are created only by DataNodes::Add or by the file
// reader and are always held by a shared pointer, so a node that a caller still
// holds after Delete stays a valid (detached) object.
//
// A project may hold a million nodes, so the fields are packed: the node and
// the shared pointer's count share one small allocation.
class DataNode
{
public:
    DataNode();
    ~DataNode();
    DataNode(const DataNode &) = delete;
    DataNode &operator=(const DataNode &) = delete;

    bool Active() const { return m_active; }
    // Setting true on a value (types 2 and 4) clears the flag of its siblings.
    void SetActive(bool active);
    // The child collection; none for values and after Delete.
    DataNodes *Childs() const { return m_childs.get(); }
    int DataNodeType() const { return m_type; }
    // Takes the node and its subtree out of the tree. Remove events are raised
    // depth first, last child first, each node after its descendants.
    void Delete();
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    int Index() const { return m_index; }
    QString Key() const;
    // Moves the node within its collection; out of range shows a message.
    void Move(int DestinationIndex);
    DataNodes *Parent() const { return m_parent; }
    // Value, or 64 blanks when Value is empty.
    QString Text() const;
    const QString &Value() const { return m_value; }
    // Watchers of the tree hear of a change (see DataNodesObserver).
    void SetValue(const QString &value);

private:
    friend class DataNodes;
    friend class ProjectFile;

    void SetDataNodeType(int type);
    void SetIndex(int index) { m_index = index; }
    void SetParent(DataNodes *parent) { m_parent = parent; }
    // Stores the flag without the sibling rule (the file reader's way).
    void StoreActive(bool active) { m_active = active; }
    void tellChanged();

    void pobjChilds_Add(DataNode *DN);
    void pobjChilds_Move(DataNode *DN);
    void pobjChilds_Remove(DataNode *DN);

    // Friend operations of the project file, defined beside the reader
    // (core/project/nodebag.cpp). ReadFromBag stores Value and Active as found,
    // without the sibling rule; on failure error says what is wrong.
    PropertyBag WriteToBag() const;
    // Texts equal to one read before share it through pool.
    bool ReadFromBag(const PropertyBag &bag, QString *error, TextPool &pool);

    QString m_value;
    DataNodes *m_parent = nullptr;
    std::unique_ptr<DataNodes> m_childs;
    int m_index = 0;
    quint8 m_type = 0; // a DataNodeTypes value
    bool m_active = false;
    bool m_expanded = true;
};

using DataNodePtr = std::shared_ptr<DataNode>;
