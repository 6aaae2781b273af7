#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QTreeWidget>

// A tree view whose nodes carry a key and a 1-based index in the order they
// were added, with check boxes. A check mark set from code raises no
// nodeCheck; a selection made from code raises no nodeClick.
//
// nodeClick always names the selected node: a click on a node raises it
// once the node is selected, a press dragged to another row or out of the
// view raises it on release for whatever the gesture left selected, and a
// click on a check box raises none (a tick is no selection, not even on the
// selected node).
class ContentTree : public QTreeWidget
{
    Q_OBJECT

public:
    // One node of a bulk build. The list gives each parent before its
    // children; `parent` is the parent's position in the list (-1: a root).
    struct NodeRow
    {
        QString key;
        QString text;
        int parent = -1;
        bool checked = false;
        bool expanded = false; // only takes effect on a node with children
    };
    using NodeRows = QList<NodeRow>;

    explicit ContentTree(QWidget *parent = nullptr);

    // Whether nodes carry a check box (on by default). Set before adding nodes.
    void setCheckBoxes(bool on) { m_checkBoxes = on; }
    bool hasCheckBoxes() const { return m_checkBoxes; }

    // Adds a root node (empty parentKey) or a child of the node with parentKey.
    QTreeWidgetItem *addNode(const QString &key, const QString &text,
                             const QString &parentKey = QString());
    // Adds a node right after the node with siblingKey, under the same parent.
    QTreeWidgetItem *addNodeAfter(const QString &siblingKey, const QString &key,
                                  const QString &text);
    // Removes the node with its subtree; nothing when the key is unknown.
    // The node leaves the keys and the index order at once; its item goes
    // with the next use of the tree, together with the other items removed
    // until then, so that a model cleared node by node costs one removal
    // from the view instead of thousands.
    void removeNode(const QString &key);
    void clearNodes();

    // Replaces every node in one step: the items are made detached (key,
    // text, check state, flags), added to the view in one call and expanded
    // afterwards, which keeps a rebuild of thousands of nodes linear. The
    // order of the list becomes the index order. Quiet: no nodeCheck, no
    // nodeClick; the view's own expand signals are raised.
    void setNodes(const NodeRows &nodes);
    // Replaces every node by the nodes of `other`, which is left empty: the
    // same keys, texts, parents and index order, all collapsed and without
    // check marks. Moving the items is cheaper than copying them.
    void takeNodesFrom(ContentTree &other);
    // Keys, texts and parents of all nodes in index order; check and
    // expanded states are left at false.
    NodeRows nodeRows() const;

    // Whether the nodes have exactly the parents that `nodes` gives (same
    // count, same parent for each index), so that updateNodes can take
    // them. Keys follow from the positions, so they agree as well. False
    // when nodes were added or removed one by one since the last bulk build.
    bool hasShapeOf(const NodeRows &nodes) const;
    bool hasShapeOf(const ContentTree &other) const;
    // Sets texts, check marks and expanded states of the nodes in place,
    // touching only what differs; keys in `nodes` are not looked at. Only
    // for a list that hasShapeOf accepts. Quiet like setNodes.
    void updateNodes(const NodeRows &nodes);
    // Gives every node the text of the node at the same index of `other`,
    // which hasShapeOf accepts.
    void copyTextsFrom(const ContentTree &other);

    int nodeCount() const { return int(m_order.size()); }
    QTreeWidgetItem *nodeByKey(const QString &key) const { return m_byKey.value(key); }
    // 1-based, in the order of adding; null when out of range.
    QTreeWidgetItem *nodeAt(int index) const;
    // 1-based index of a node, 0 when it is not in this tree.
    int indexOf(const QTreeWidgetItem *item) const;
    // The key of a node of a ContentTree; empty for anything else.
    static QString keyOf(const QTreeWidgetItem *item);
    // The neighbours under the same parent (or among the roots); null at the ends.
    static QTreeWidgetItem *previousSibling(const QTreeWidgetItem *item);
    static QTreeWidgetItem *nextSibling(const QTreeWidgetItem *item);

    bool isNodeChecked(const QTreeWidgetItem *item) const;
    void setNodeChecked(QTreeWidgetItem *item, bool checked);
    // Not inside a collapsed branch and inside the scrolled view.
    bool isNodeShown(const QTreeWidgetItem *item) const;
    // The lowest index among the nodes that isNodeShown reports, 0 when none.
    int firstShownIndex() const;
    // The highest index of a node that is expanded, 0 when none.
    int lastExpandedIndex() const;
    // Expands the ancestors and scrolls the node into view.
    void makeVisible(QTreeWidgetItem *item);
    void selectNode(QTreeWidgetItem *item);
    QTreeWidgetItem *selectedNode() const;

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

Q_SIGNALS:
    void nodeClick(QTreeWidgetItem *node);
    void nodeCheck(QTreeWidgetItem *node);
    void nodeCollapse(QTreeWidgetItem *node);
    void nodeExpand(QTreeWidgetItem *node);

private:
    class Item;

    Item *makeItem(const QString &key, const QString &text, bool checked = false) const;
    void registerItem(QTreeWidgetItem *item, const QString &key);
    void expandBuilt(const NodeRows &nodes, const QList<QTreeWidgetItem *> &items,
                     const QList<int> &rows);
    void collectSubtree(QTreeWidgetItem *item, QSet<const QTreeWidgetItem *> &into) const;
    void forgetSubtree(QTreeWidgetItem *item);
    // Takes the removed items out of the view; called before every use.
    void flushRemovals() const;
    void takeOutRemoved();
    static void flushTreeOf(const QTreeWidgetItem *item);
    void onCheckToggled(QTreeWidgetItem *item);
    void onCurrentItemChanged(QTreeWidgetItem *current);
    void onItemClicked(QTreeWidgetItem *item);
    void onExpandedChanged(QTreeWidgetItem *item, bool expanded);
    void forgetShape();
    void renumber() const;
    void setItemExpanded(QTreeWidgetItem *item, bool expanded);

    QList<QTreeWidgetItem *> m_order;
    // Each node's own position in m_order; renumbered after removals.
    mutable bool m_positionsStale = false;
    // What a bulk build laid down, kept in step with every change of text,
    // mark or expansion, so that a rebuild of the same shape compares lists
    // instead of visiting items. Valid while m_shapeKnown.
    bool m_shapeKnown = false;
    QList<int> m_parents;
    QList<bool> m_hasChildren;
    QStringList m_texts;
    QList<bool> m_checked;
    QList<bool> m_expanded;
    QHash<QString, QTreeWidgetItem *> m_byKey;
    QList<QTreeWidgetItem *> m_removed; // still in the view, no longer nodes
    QSet<const QTreeWidgetItem *> m_removedSet;
    int m_quiet = 0; // > 0 while code changes checks or the selection
    bool m_checkBoxes = true;
    // The mouse gesture in progress: the node selected when it began, and
    // whether a nodeClick was raised during it.
    bool m_inGesture = false;
    const QTreeWidgetItem *m_selectedAtPress = nullptr;
    bool m_clickedDuringGesture = false;
    bool m_tickedDuringGesture = false;
};
