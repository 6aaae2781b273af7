#pragma once

#include "core/model/datanodesobserver.h"

#include <QAbstractItemModel>

class DataNode;
class DataNodes;

// The nodes below one root of the project as an item model: one column,
// each node's Text, its Active flag as the check mark and its level as
// KindRole. It holds no copy of the tree: every answer is read from the
// nodes, and the root tells the model of each change as it happens, which
// the model passes on to its views.
//
// A check mark changed through the model (a view's tick) changes no node:
// the model raises checkRequested, and whoever owns the project decides.
class ContentModel : public QAbstractItemModel, private DataNodesObserver
{
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // the node's DataNodeType
    };

    explicit ContentModel(QObject *parent = nullptr);
    ~ContentModel() override;

    // The root shown; null for none. Watches the root from now on.
    void setRoot(DataNodes *root);
    DataNodes *root() const { return m_root; }

    // The node of an index of this model, null for the invisible root.
    static DataNode *nodeOf(const QModelIndex &index);
    // The index of a node below the root; invalid for anything else.
    QModelIndex indexOf(const DataNode *node) const;
    // Whether the tree is between the two halves of a change of shape.
    bool isChangingShape() const { return m_changing > 0; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void checkRequested(DataNode *node, bool checked);

private:
    DataNodes *collectionOf(const QModelIndex &parent) const;
    QModelIndex indexOfCollection(const DataNodes &collection) const;

    void nodesAboutToBeInserted(DataNodes &collection, int first, int last) override;
    void nodesInserted(DataNodes &collection, int first, int last) override;
    void nodesAboutToBeRemoved(DataNodes &collection, int first, int last) override;
    void nodesRemoved(DataNodes &collection, int first, int last) override;
    void nodeAboutToBeMoved(DataNodes &collection, int from, int to) override;
    void nodeMoved(DataNodes &collection, int from, int to) override;
    void nodeChanged(DataNode &node) override;
    void rootDestroyed(DataNodes &root) override;

    DataNodes *m_root = nullptr;
    int m_changing = 0;
    bool m_resetting = false; // the removal under way empties the root
};
