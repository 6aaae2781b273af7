#pragma once

#include "core/model/datanode.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

enum DataNodesTypes {
    dnsCompilers = 0,
    dnsParameters = 1,
    dnsParameterValues = 2,
    dnsVariables = 3,
    dnsVariableValues = 4,
};

// Handlers of a collection's events. Each receives the node that changed.
class DataNodesObserver;
class TextPool;

struct DataNodesEvents
{
    std::function<void(DataNode *DN)> Add;
    std::function<void(DataNode *DN)> Move;
    std::function<void(DataNode *DN)> Remove;
};

// An ordered collection of nodes of one type, 1-based. Owns its items.
// Every event is delivered to this collection's subscribers and then passed
// on to the owning node's collection, up to the root.
class DataNodes
{
public:
    using Store = QList<DataNodePtr>;

    DataNodes();
    ~DataNodes();
    DataNodes(const DataNodes &) = delete;
    DataNodes &operator=(const DataNodes &) = delete;

    // Appends a new, active node of this collection's type.
    DataNode *Add(const QString &Value = QString());
    // Deletes all items, last first.
    void Clear();
    int Count() const { return int(m_items.size()); }
    int DataNodesType() const { return m_type; }
    // 1 <= Index <= Count; anything else returns null.
    DataNode *Item(int Index) const;
    // The same item as a shared pointer, for callers that keep it past Delete.
    DataNodePtr ItemRef(int Index) const;
    Store::const_iterator begin() const { return m_items.cbegin(); }
    Store::const_iterator end() const { return m_items.cend(); }
    DataNode *Parent() const { return m_parent; }
    // Same as Item(Index)->Delete(); an index out of range does nothing.
    void Remove(int Index);

    // Returns an id for Unsubscribe.
    int Subscribe(DataNodesEvents events);
    void Unsubscribe(int id);

    // Watching a root: the observer is told before and after every
    // insertion, removal and move anywhere below it, and after every change
    // of a node's Value or Active (see DataNodesObserver). Changes made
    // while the observer is being told are not told again.
    void AddObserver(DataNodesObserver *observer);
    void RemoveObserver(DataNodesObserver *observer);

    // Friend operations (used by the program's own classes).
    void SetDataNodesType(int type) { m_type = type; }
    void SetParent(DataNode *parent) { m_parent = parent; }
    // Clear, then drop the store and the owner; the collection is not used again.
    void Dispose();
    // Replaces the items of this collection by those of source, which must be
    // of the same type and is left empty. The items this collection held are
    // deleted first with Clear (raising their Remove events); the items taken
    // over raise no events, keep their order and are renumbered here. Used to
    // put a project read into fresh roots into the roots the window watches.
    // Returns false, changing nothing, when the types differ or source is this.
    bool TakeItems(DataNodes &source);
    void MoveItem(DataNode *DN, int DestinationIndex);
    void RemoveItem(int Index);
    void RaiseAdd(DataNode *DN);
    void RaiseMove(DataNode *DN);
    void RaiseRemove(DataNode *DN);

private:
    friend class DataNode;
    friend class ProjectFile;

    // Numbers the items from position `from` (1-based) on; earlier items are
    // already numbered, so appending and removing stay linear.
    void Renumber(int from = 1);
    void AppendLoaded(DataNodePtr node) { m_items.append(std::move(node)); }

    // Defined beside the file reader (core/project/nodebag.cpp). ReadFromBag
    // clears the collection, then appends the nodes it reads without Add
    // events and numbers them once; on failure error says what is wrong and
    // the collection holds the nodes read so far.
    PropertyBag WriteToBag() const;
    bool ReadFromBag(const PropertyBag &bag, QString *error);
    // As above for a bag that may also hold the keys `otherKeys` (the file
    // keys of a version-1 file, whose file bag is the collection).
    bool ReadFromBag(const PropertyBag &bag, QString *error, const QList<QByteArray> &otherKeys);
    // The step of a read under way: texts equal to one read before share it.
    // With releaseRead the memory of each item's bytes is given back once the
    // item has been read; for a buffer that nothing else uses afterwards.
    bool ReadFromBag(const PropertyBag &bag, QString *error, const QList<QByteArray> &otherKeys,
                     TextPool &pool, bool releaseRead = false);

    // Whether a subscriber of this collection or of one above it hears of
    // removals here.
    bool isHeardAbove() const;
    // Deletes the items as Clear does, for a collection whose removals
    // nobody above hears.
    void dropItems();
    // The collection at the top of this one's tree (this one for a root).
    DataNodes *Root();
    // Observers of the root hear of the changes; inside a change that has
    // been told (a subtree leaving, a clear) nothing more is told.
    template<typename Tell> void tellObservers(Tell tell);
    void tellAboutToInsert(int first, int last);
    void tellInserted(int first, int last);
    void tellAboutToRemove(int first, int last);
    void tellRemoved(int first, int last);
    void tellChanged(DataNode &node);

    struct Subscriber
    {
        int id;
        DataNodesEvents events;
    };
    // Only collections that are subscribed to or watched carry this: every
    // node with children has a collection, and most have neither.
    struct Watch
    {
        QList<DataNodesObserver *> observers; // of a root
        int quiet = 0;                        // > 0 inside a change that has been told
        QList<Subscriber> subscribers;
        int nextSubscriberId = 1;
    };
    template<typename Pick> void deliver(DataNode *DN, Pick pick);
    Watch &watch();

    Store m_items;
    std::unique_ptr<Watch> m_watch;
    DataNode *m_parent = nullptr;
    int m_type = 0;
};
