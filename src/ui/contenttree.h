#pragma once

#include <QHash>
#include <QList>
#include <QTreeWidget>

// A tree view whose nodes carry a key and a 1-based index in the order they
// were added, with check boxes. A check mark set from code raises no
// nodeCheck; a selection made from code raises no nodeClick.
class ContentTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit ContentTree(QWidget *parent = nullptr);

    // Adds a root node (empty parentKey) or a child of the node with parentKey.
    QTreeWidgetItem *addNode(const QString &key, const QString &text,
                             const QString &parentKey = QString());
    // Adds a node right after the node with siblingKey, under the same parent.
    QTreeWidgetItem *addNodeAfter(const QString &siblingKey, const QString &key,
                                  const QString &text);
    // Removes the node with its subtree; nothing when the key is unknown.
    void removeNode(const QString &key);
    void clearNodes();

    int nodeCount() const { return int(m_order.size()); }
    QTreeWidgetItem *nodeByKey(const QString &key) const { return m_byKey.value(key); }
    // 1-based, in the order of adding; null when out of range.
    QTreeWidgetItem *nodeAt(int index) const;
    // 1-based index of a node, 0 when it is not in this tree.
    int indexOf(const QTreeWidgetItem *item) const;
    static QString keyOf(const QTreeWidgetItem *item);

    bool isNodeChecked(const QTreeWidgetItem *item) const;
    void setNodeChecked(QTreeWidgetItem *item, bool checked);
    // Not inside a collapsed branch and inside the scrolled view.
    bool isNodeShown(const QTreeWidgetItem *item) const;
    // Expands the ancestors and scrolls the node into view.
    void makeVisible(QTreeWidgetItem *item);
    void selectNode(QTreeWidgetItem *item);
    QTreeWidgetItem *selectedNode() const;

Q_SIGNALS:
    void nodeClick(QTreeWidgetItem *node);
    void nodeCheck(QTreeWidgetItem *node);
    void nodeCollapse(QTreeWidgetItem *node);
    void nodeExpand(QTreeWidgetItem *node);

private:
    QTreeWidgetItem *makeItem(const QString &key, const QString &text) const;
    void registerItem(QTreeWidgetItem *item, const QString &key);
    void forgetSubtree(QTreeWidgetItem *item);
    void onItemChanged(QTreeWidgetItem *item, int column);
    void onCurrentItemChanged(QTreeWidgetItem *current);

    QList<QTreeWidgetItem *> m_order;
    QHash<QString, QTreeWidgetItem *> m_byKey;
    int m_quiet = 0; // > 0 while code changes checks or the selection
};
