#pragma once

class DataNode;
class DataNodes;

// Told of every change of a watched tree, before and after it, so that a
// view over the tree can follow each change on its own instead of building
// the whole tree again. Positions are 1-based within `collection`, which is
// the watched root or any collection below it. Between an "about to" call
// and its "done" call the tree is not changed in any other way that is
// told; the nodes of a subtree that leaves with its top node are not told
// one by one.
class DataNodesObserver
{
public:
    virtual void nodesAboutToBeInserted(DataNodes &collection, int first, int last) = 0;
    virtual void nodesInserted(DataNodes &collection, int first, int last) = 0;
    virtual void nodesAboutToBeRemoved(DataNodes &collection, int first, int last) = 0;
    virtual void nodesRemoved(DataNodes &collection, int first, int last) = 0;
    // `to` is the position the node has after the move; from != to.
    virtual void nodeAboutToBeMoved(DataNodes &collection, int from, int to) = 0;
    virtual void nodeMoved(DataNodes &collection, int from, int to) = 0;
    // The node's Value or Active changed; it stays where it is.
    virtual void nodeChanged(DataNode &node) = 0;
    // The watched root is being destroyed; it is not to be used any more.
    virtual void rootDestroyed(DataNodes &root) = 0;

protected:
    ~DataNodesObserver() = default;
};
