/*
 * Presents the tree to assistive technology as a flat table of header and entry cells, cached by
 * Qt's accessible ids. Lookups by child number, table position, screen point, focus or selection
 * end in cellOf or headerCell, which fill the two caches. Model signals and the view's table
 * events drop cells whose entries are gone. Check changes take another path: noteCheckChanged
 * finds the tree's interface and sends a state event for cells whose mark moved. installFactory
 * must run before Qt first makes a tree's interface, or that tree keeps Qt's stock one.
 */
#include "app/content/contenttreeaccessible.h"

#include "app/common/atspicheckablestate.h"
#include "app/content/contenttree.h"
#include "app/content/contenttreecellaccessible.h"
#include "app/content/contenttreeheaderaccessible.h"

#include <QHeaderView>

namespace {

// A change to more rows at once than this is told only for the cells
// already made: a reader has not met the others, and making a cell for
// each of a million rows would cost more than the change.
constexpr int MostCellsMadeForAChange = 64;

QAccessibleInterface *createInterface(const QString &, QObject *object)
{
    // Asked with the most derived class first: any ContentTree gets ours.
    if (auto *tree = qobject_cast<ContentTree *>(object))
        return new ContentTreeAccessible(tree);
    // Null lets Qt go on to its other factories for this object.
    return nullptr;
}

} // namespace

ContentTreeAccessible::ContentTreeAccessible(ContentTree *tree)
    : QAccessibleWidget(tree, QAccessible::Tree)
{
    tree->noteAccessibleMade();
    // Cells of removed entries go at once, not when a reader next asks.
    const QAbstractItemModel *model = tree->model();
    // The slots capture this, while their context object is the tree, which may outlive this
    // interface. The connections are kept so that the destructor can cut them.
    m_connections << QObject::connect(model, &QAbstractItemModel::rowsRemoved, tree,
                                      [this] { dropGoneCells(); })
                  << QObject::connect(model, &QAbstractItemModel::modelReset, tree,
                                      [this] { dropAllCells(); })
                  << QObject::connect(model, &QAbstractItemModel::layoutChanged, tree,
                                      [this] { dropGoneCells(); });
}

ContentTreeAccessible::~ContentTreeAccessible()
{
    // Cut the signals first, so that none can reach this object once its caches are being taken
    // down.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    dropAllCells();
    // The caches hold ids, not pointers; Qt owns the registered cells and frees them only when
    // told to by id.
    for (QAccessible::Id id : std::as_const(m_headers))
        QAccessible::deleteAccessibleInterface(id);
}

void ContentTreeAccessible::installFactory()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(createInterface);
        installed = true;
    }
}

ContentTree *ContentTreeAccessible::tree() const
{
    // The constructor takes nothing but a ContentTree, so the widget is known to be one.
    return static_cast<ContentTree *>(widget());
}

// Must run after the model holds the new marks, because each cell compares the mark it reads now
// with the one it last told.
void ContentTreeAccessible::noteCheckChanged(ContentTree *tree, const QModelIndex &topLeft,
                                             const QModelIndex &bottomRight, bool makeCells)
{
    if (!topLeft.isValid() || !bottomRight.isValid() ||
        (!QAccessible::isActive() && !tree->isAccessibleMade()))
        return;
    // The query makes the interface if there is none yet. The cast gives null when Qt answered
    // with another kind of interface.
    auto *iface =
        dynamic_cast<ContentTreeAccessible *>(QAccessible::queryAccessibleInterface(tree));
    if (!iface)
        return;
    // The difference is one less than the number of rows: rows 0 to 63 give 63 and still get cells
    // made, rows 0 to 64 give 64 and do not.
    makeCells = makeCells && bottomRight.row() - topLeft.row() < MostCellsMadeForAChange;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
            const QModelIndex index = topLeft.siblingAtRow(row).siblingAtColumn(column);
            // Look in the cache before calling cellOf, which would make the missing cell.
            const auto made = iface->m_cells.constFind({quintptr(index.internalPointer()), column});
            if (!makeCells && made == iface->m_cells.constEnd())
                continue;
            // A cell made just now has told no mark yet, so takeCheckChange answers true for it
            // even if the entry is unchecked.
            ContentTreeCellAccessible *cell = iface->cellOf(index);
            if (!cell || !cell->takeCheckChange())
                continue;
            QAccessible::State changed;
            // In this event the flag names which state changed, not its new value; a reader gets
            // the value from the cell's state().
            changed.checked = true;
            QAccessibleStateChangeEvent event(cell, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

ContentTreeCellAccessible *ContentTreeAccessible::cellOf(const QModelIndex &index) const
{
    // A reader that asks for cells reads their check boxes next.
    AtSpiCheckableState::installSoon();
    if (!index.isValid() || index.model() != tree()->model())
        return nullptr;
    // The cells of one row are told apart by the column, so both parts are needed in the key.
    const std::pair<quintptr, int> key{quintptr(index.internalPointer()), index.column()};
    const auto found = m_cells.constFind(key);
    if (found != m_cells.constEnd()) {
        auto *cell =
            static_cast<ContentTreeCellAccessible *>(QAccessible::accessibleInterface(*found));
        // A new entry may have been made where a removed one lived.
        if (cell && cell->index() == index)
            return cell;
        // The old cell has to be deleted by its id before the key is reused, or it would stay
        // registered with nothing here left to drop it.
        QAccessible::deleteAccessibleInterface(*found);
        m_cells.remove(key);
    }
    auto *cell = new ContentTreeCellAccessible(tree(), index);
    // Registering hands the cell to Qt, so from here on it may be freed only through its id.
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface *ContentTreeAccessible::headerCell(int column) const
{
    // Callers may pass -1, as childAt does for a point past the last header section, and get null.
    if (column < 0 || column >= columnCount())
        return nullptr;
    const auto found = m_headers.constFind(column);
    if (found != m_headers.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto *header = new ContentTreeHeaderAccessible(tree(), column);
    m_headers.insert(column, QAccessible::registerAccessibleInterface(header));
    return header;
}

// A cell's persistent index turns invalid when its entry is removed, which is what isValid() sees
// here. Running this twice for one removal does no harm: the second pass finds nothing to drop.
void ContentTreeAccessible::dropGoneCells()
{
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const auto *cell =
            static_cast<const ContentTreeCellAccessible *>(QAccessible::accessibleInterface(*it));
        if (cell && cell->isValid()) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(*it);
        // erase() returns the next position, so the loop steps forward itself only for cells it
        // keeps.
        it = m_cells.erase(it);
    }
}

void ContentTreeAccessible::dropAllCells()
{
    // Headers stay, as they are tied to a column number and not to an entry.
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}

void *ContentTreeAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast to the exact base matters: the caller gets a bare void pointer and reads it as that
    // interface, and with several bases the addresses differ.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int ContentTreeAccessible::childCount() const
{
    // A header row, then the rows.
    return (rowCount() + 1) * columnCount();
}

QAccessibleInterface *ContentTreeAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0)
        return nullptr;
    if (index < columns)
        return headerCell(index);
    // With 3 columns, children 0 to 2 are the headers and child 7 is row 7 / 3 - 1 = 1, column 7 %
    // 3 = 1. The test for zero columns above also keeps this division valid.
    return cellAt(index / columns - 1, index % columns);
}

int ContentTreeAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (const auto *header = dynamic_cast<const ContentTreeHeaderAccessible *>(child))
        return header->isValid() && header->parent() == this ? header->column() : -1;
    const auto *cell = dynamic_cast<const ContentTreeCellAccessible *>(child);
    if (!cell || !cell->isValid() || cell->parent() != this)
        return -1;
    const int row = tree()->visibleRowOf(cell->index());
    // The inverse of child(): row 1, column 1 of 3 columns gives (1 + 1) * 3 + 1 = 7. An entry
    // without a visible row has no child number and gives -1.
    return row < 0 ? -1 : (row + 1) * columnCount() + cell->index().column();
}

QAccessibleInterface *ContentTreeAccessible::childAt(int x, int y) const
{
    // The point comes in screen coordinates, and header and viewport each need it in their own.
    // Over the empty area below the rows indexAt gives an invalid index, which cellOf turns into
    // null.
    const QPoint global(x, y);
    const QHeaderView *header = tree()->header();
    if (!header->isHidden()) {
        const QPoint at = header->mapFromGlobal(global);
        if (header->rect().contains(at))
            return headerCell(header->logicalIndexAt(at));
    }
    const QPoint at = tree()->viewport()->mapFromGlobal(global);
    if (!tree()->viewport()->rect().contains(at))
        return nullptr;
    return cellOf(tree()->indexAt(at));
}

QAccessibleInterface *ContentTreeAccessible::focusChild() const
{
    // The current entry is what the keyboard acts on while the tree has focus.
    const QModelIndex current = tree()->currentIndex();
    if (tree()->hasFocus() && current.isValid())
        return cellOf(current);
    return QAccessibleWidget::focusChild();
}

QAccessibleInterface *ContentTreeAccessible::cellAt(int row, int column) const
{
    // An invalid index stays invalid through siblingAtColumn, so a position outside the table ends
    // as null in cellOf.
    return cellOf(tree()->indexAtVisibleRow(row).siblingAtColumn(column));
}

QAccessibleInterface *ContentTreeAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *ContentTreeAccessible::summary() const
{
    return nullptr;
}

QString ContentTreeAccessible::columnDescription(int column) const
{
    return tree()->model()->headerData(column, Qt::Horizontal).toString();
}

// Rows of a tree have no headers.
QString ContentTreeAccessible::rowDescription(int) const
{
    return {};
}

int ContentTreeAccessible::columnCount() const
{
    return tree()->model()->columnCount(tree()->rootIndex());
}

int ContentTreeAccessible::rowCount() const
{
    // Counts entry rows only; childCount and the child numbers add the header row themselves.
    return tree()->visibleRowCount();
}

int ContentTreeAccessible::selectedCellCount() const
{
    return int(tree()->selectionModel()->selectedIndexes().size());
}

int ContentTreeAccessible::selectedColumnCount() const
{
    return int(tree()->selectionModel()->selectedColumns().size());
}

int ContentTreeAccessible::selectedRowCount() const
{
    return int(tree()->selectionModel()->selectedRows().size());
}

QList<QAccessibleInterface *> ContentTreeAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    const QModelIndexList selected = tree()->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        // Each selected index gets a cell made if it has none, so the cost follows the size of the
        // selection.
        if (QAccessibleInterface *cell = cellOf(index))
            cells << cell;
    }
    return cells;
}

QList<int> ContentTreeAccessible::selectedColumns() const
{
    QList<int> columns;
    const QModelIndexList selected = tree()->selectionModel()->selectedColumns();
    for (const QModelIndex &index : selected)
        columns << index.column();
    return columns;
}

QList<int> ContentTreeAccessible::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList selected = tree()->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected) {
        // The selection model knows rows within a parent, while readers count rows down the whole
        // view. Selected entries that have no place in the view are left out.
        const int row = tree()->visibleRowOf(index);
        if (row >= 0)
            rows << row;
    }
    return rows;
}

bool ContentTreeAccessible::isColumnSelected(int column) const
{
    return tree()->selectionModel()->isColumnSelected(column, tree()->rootIndex());
}

bool ContentTreeAccessible::isRowSelected(int row) const
{
    const QModelIndex index = tree()->indexAtVisibleRow(row);
    // The selection model wants the row within its parent: the second child of the first entry may
    // be visible row 2 but is row 1 there. An invalid index counts as not selected, which
    // selectRow relies on at the ends of the table.
    return index.isValid() && tree()->selectionModel()->isRowSelected(index.row(), index.parent());
}

bool ContentTreeAccessible::selectRow(int row)
{
    const QModelIndex index = tree()->indexAtVisibleRow(row);
    if (!index.isValid() || tree()->selectionBehavior() == QAbstractItemView::SelectColumns)
        return false;
    switch (tree()->selectionMode()) {
    case QAbstractItemView::NoSelection:
        return false;
    case QAbstractItemView::SingleSelection:
        // A row of several cells would break single selection when the view selects by item, so it
        // is refused; with one column a row is one cell.
        if (tree()->selectionBehavior() != QAbstractItemView::SelectRows && columnCount() > 1)
            return false;
        tree()->clearSelection();
        break;
    case QAbstractItemView::ContiguousSelection:
        // A row next to the selection extends it, another one starts afresh: with rows 2 and 3
        // selected, row 4 is added, but row 7 first clears them.
        if (!isRowSelected(row - 1) && !isRowSelected(row + 1))
            tree()->clearSelection();
        break;
    default:
        break;
    }
    // The remaining modes add the row to what is selected. The current entry does not move.
    tree()->selectionModel()->select(index,
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

bool ContentTreeAccessible::unselectRow(int row)
{
    const QModelIndex index = tree()->indexAtVisibleRow(row);
    if (!index.isValid())
        return false;
    // As for a user: one selected row stays selected in single selection.
    if (tree()->selectionMode() == QAbstractItemView::SingleSelection && selectedRowCount() == 1 &&
        isRowSelected(row))
        return false;
    // Also returns true for a row that was not selected, as it then ends up in the state asked
    // for.
    tree()->selectionModel()->select(index,
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

// A tree's column is no unit a user selects.
bool ContentTreeAccessible::selectColumn(int)
{
    return false;
}

bool ContentTreeAccessible::unselectColumn(int)
{
    return false;
}

void ContentTreeAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // Cells follow their entries through moves on their own; only the ones
    // of entries that are gone need dropping.
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
        dropAllCells();
    else if (event->modelChangeType() == QAccessibleTableModelChangeEvent::RowsRemoved)
        dropGoneCells();
}
