#pragma once

#include <QTreeView>

class ContentModel;
class DataNode;
class DataNodes;

// The tree's signals carry nodes; queued or spied on, they travel as such.
Q_DECLARE_OPAQUE_POINTER(DataNode *)
Q_DECLARE_METATYPE(DataNode *)

// The tree view of one root of the project, with check boxes, over a
// ContentModel. Its nodes are the project's own DataNode objects; each node
// has a 1-based index, its position in a walk of the shown root that gives
// every node before its children.
//
// A check mark is the node's Active flag. A tick by the user raises
// nodeCheck, during which isNodeChecked tells the mark asked for; the node
// itself changes only when a handler sets it. A mark set from code raises
// no nodeCheck; a selection made from code raises no nodeClick.
//
// nodeClick always names the selected node: a click on a node raises it
// once the node is selected, a press dragged to another row or out of the
// view raises it on release for whatever the gesture left selected, and a
// click on a check box raises none (a tick is no selection, not even on the
// selected node).
class ContentTree : public QTreeView
{
    Q_OBJECT

public:
    explicit ContentTree(QWidget *parent = nullptr);

    ContentModel *contentModel() const { return m_model; }
    // Shows another root (null: none); nothing when it is the one shown.
    void showRoot(DataNodes *root);
    DataNodes *shownRoot() const;

    int nodeCount() const;
    // 1-based; null when out of range.
    DataNode *nodeAt(int index) const;
    // 1-based index of a node, 0 when it is not below the shown root.
    int indexOf(const DataNode *node) const;
    // The node that a key names below the shown root; null when none.
    DataNode *nodeByKey(const QString &key) const;
    // The key of a node; empty for none.
    static QString keyOf(const DataNode *node);
    // The node above in the tree; null for a first-level node.
    static DataNode *parentNode(const DataNode *node);
    // The neighbours under the same parent (or among the roots); null at the ends.
    static DataNode *previousSibling(const DataNode *node);
    static DataNode *nextSibling(const DataNode *node);

    QModelIndex indexOfNode(const DataNode *node) const;
    static DataNode *nodeOfIndex(const QModelIndex &index);
    // The node shown at a point of the viewport; null when none.
    DataNode *nodeAtPoint(const QPoint &point) const;
    // Where the node is drawn in the viewport; empty when it is not laid out.
    QRect nodeRect(const DataNode *node) const;
    // The text the view shows for the node.
    QString nodeText(const DataNode *node) const;

    bool isNodeChecked(const DataNode *node) const;
    // Sets the node's Active flag as a mark set from code: no nodeCheck.
    void setNodeChecked(DataNode *node, bool checked);
    bool isNodeExpanded(const DataNode *node) const;
    // Shows every node with children expanded or collapsed as its
    // Expanded flag says; the view raises its expand and collapse signals.
    void showExpandedStates();
    // Not inside a collapsed branch and inside the scrolled view.
    bool isNodeShown(const DataNode *node) const;
    // The lowest index among the nodes that isNodeShown reports, 0 when none.
    int firstShownIndex() const;
    // The highest index of a node that is expanded, 0 when none.
    int lastExpandedIndex() const;
    // The node of that index; null when none.
    DataNode *lastExpandedNode() const;
    // Expands the ancestors and scrolls the node into view.
    void makeVisible(DataNode *node);
    void selectNode(DataNode *node);
    DataNode *selectedNode() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

Q_SIGNALS:
    void nodeClick(DataNode *node);
    void nodeCheck(DataNode *node);
    void nodeCollapse(DataNode *node);
    void nodeExpand(DataNode *node);

private:
    void onCheckRequested(DataNode *node, bool checked);
    void onCurrentChanged(const QModelIndex &current);
    void onClicked(const QModelIndex &index);
    void setIndexExpanded(const QModelIndex &index, bool expanded);
    // Expands the whole tree in one pass when that is right for nearly all
    // of it; false, doing nothing, when it is not.
    bool expandAllAtOnce(const DataNodes &root);
    bool isQuiet() const;

    ContentModel *m_model = nullptr;
    // Changes to more nodes than this are made with the signals blocked.
    static constexpr int BulkChange = 16;

    int m_quiet = 0; // > 0 while code changes the selection
    // True from a reset of the model until something is expanded.
    bool m_nothingExpanded = true;
    // The mark a tick asks for, while nodeCheck is raised for it.
    const DataNode *m_checking = nullptr;
    bool m_checkingChecked = false;
    // The mouse gesture in progress: the node selected when it began, and
    // whether a nodeClick was raised during it.
    bool m_inGesture = false;
    const DataNode *m_selectedAtPress = nullptr;
    bool m_clickedDuringGesture = false;
    bool m_tickedDuringGesture = false;
};
