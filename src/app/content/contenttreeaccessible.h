#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QMetaObject>

#include <utility>

class ContentTree;
class ContentTreeCellAccessible;

// The content tree as assistive technology sees it: a tree whose children
// are a header cell per column and then one cell per column of every row
// the view lays out (see ContentTree::visibleRowCount), numbered as the
// view numbers them in the focus and selection events it sends. Cells are
// made when asked for and kept while their entry lives, so a reader that
// asks twice gets the same object, and a tree of a million entries costs
// only the cells something has asked for.
class ContentTreeAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ContentTreeAccessible(ContentTree *tree);
    ~ContentTreeAccessible() override;

    // Registers the factory that gives every ContentTree this interface;
    // later calls do nothing.
    static void installFactory();
    // The check marks of the rows from topLeft to bottomRight (one parent)
    // may have changed: tells each changed one as a state change of its
    // cell. Only cells already made are told unless makeCells (a tick by
    // the user, which a reader follows). Does nothing while no bridge is
    // active and nothing has asked for the tree's interface.
    static void noteCheckChanged(ContentTree *tree, const QModelIndex &topLeft,
                                 const QModelIndex &bottomRight, bool makeCells);

    // The cell of an index of the tree's model, made on the first call;
    // null for an invalid index.
    ContentTreeCellAccessible *cellOf(const QModelIndex &index) const;
    QAccessibleInterface *headerCell(int column) const;

    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *cellAt(int row, int column) const override;
    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    ContentTree *tree() const;
    // Drops the cells whose entries are gone (all of them after a reset).
    void dropGoneCells();
    void dropAllCells();

    // By the entry's internal pointer and column; each cell checks that
    // its index still names the entry before it is handed out again.
    mutable QHash<std::pair<quintptr, int>, QAccessible::Id> m_cells;
    mutable QHash<int, QAccessible::Id> m_headers;
    QList<QMetaObject::Connection> m_connections;
};
