/*
 * Answers a reader's questions about one entry and carries out its actions. Nothing about the
 * entry is copied except the last told mark: text, place and state are read from the model, view
 * and selection model at each call, through a persistent index that follows the entry. Because the
 * entry or the tree can go while a reader still holds the cell, methods check isValid() before
 * they touch either. Actions go back through the model and the selection model, so the view
 * changes as it does for a user.
 */
#include "app/content/contenttreecellaccessible.h"

#include "app/content/contenttree.h"
#include "app/content/contenttreeaccessible.h"

#include <QHeaderView>

ContentTreeCellAccessible::ContentTreeCellAccessible(ContentTree *tree, const QModelIndex &index)
    : ContentTreePartAccessible(tree)
    , m_index(index)
{}

bool ContentTreeCellAccessible::takeCheckChange()
{
    // The start value -1 equals neither 0 nor 1, so the first call returns true and a second one
    // with the same mark false. A partial mark counts as 0, so going from unchecked to partial is
    // no change.
    const int checked = isChecked() ? 1 : 0;
    const bool changed = checked != m_toldChecked;
    m_toldChecked = checked;
    return changed;
}

bool ContentTreeCellAccessible::isValid() const
{
    // The tree is tested first, as the last test reads through it.
    return m_tree && m_index.isValid() && m_index.model() == m_tree->model();
}

QString ContentTreeCellAccessible::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    switch (type) {
    case QAccessible::Name: {
        const QString name = m_index.data(Qt::AccessibleTextRole).toString();
        // A name set for readers wins over the text on screen; without one the visible text
        // serves.
        return name.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : name;
    }
    case QAccessible::Description:
        return m_index.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QRect ContentTreeCellAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect rect = m_tree->visualRect(m_index);
    // An entry that is not laid out, such as one in a collapsed branch, has an empty rectangle.
    // Mapping it would give a place on the screen it does not have.
    if (rect.isEmpty())
        return {};
    return QRect(m_tree->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

QAccessible::Role ContentTreeCellAccessible::role() const
{
    return QAccessible::TreeItem;
}

bool ContentTreeCellAccessible::hasCheckBox() const
{
    // The view draws a box wherever the model gives a mark.
    return isValid() && m_index.data(Qt::CheckStateRole).isValid();
}

bool ContentTreeCellAccessible::isChecked() const
{
    return hasCheckBox() && m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

bool ContentTreeCellAccessible::canTick() const
{
    const Qt::ItemFlags flags = isValid() ? m_index.flags() : Qt::NoItemFlags;
    // The order matters: hasCheckBox() is false for an invalid cell, so the tree is not reached
    // through a null pointer.
    return hasCheckBox() && (flags & Qt::ItemIsUserCheckable) && (flags & Qt::ItemIsEnabled) &&
           m_tree->isEnabled();
}

QAccessible::State ContentTreeCellAccessible::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    const QRect shown = rect();
    const QRect view(m_tree->viewport()->mapToGlobal(QPoint(0, 0)), m_tree->viewport()->size());
    // Covers both an entry scrolled out of the viewport and one with no rectangle, as an empty
    // rectangle intersects nothing.
    if (!view.intersects(shown))
        state.invisible = true;
    const QItemSelectionModel *selection = m_tree->selectionModel();
    state.selected = selection->isSelected(m_index);
    // Tells the current entry even while the tree lacks keyboard focus; the tree's focusChild() is
    // what also asks for that.
    state.focused = selection->currentIndex() == m_index;
    state.checkable = hasCheckBox();
    state.checked = isChecked();
    const Qt::ItemFlags flags = m_index.flags();
    if (flags & Qt::ItemIsSelectable) {
        state.selectable = true;
        state.focusable = true;
        state.multiSelectable = m_tree->selectionMode() == QAbstractItemView::MultiSelection;
        state.extSelectable = m_tree->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    if (!(flags & Qt::ItemIsEnabled))
        state.disabled = true;
    // The view may keep an entry without children expanded; a reader is
    // told of a branch only where there is one.
    state.expandable = m_tree->model()->hasChildren(m_index);
    state.expanded = state.expandable && m_tree->isExpanded(m_index);
    return state;
}

void *ContentTreeCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

bool ContentTreeCellAccessible::isSelected() const
{
    return isValid() && m_tree->selectionModel()->isSelected(m_index);
}

QList<QAccessibleInterface *> ContentTreeCellAccessible::columnHeaderCells() const
{
    auto *tree = dynamic_cast<ContentTreeAccessible *>(table());
    // For a removed entry the column is -1, for which headerCell gives null and the list stays
    // empty.
    QAccessibleInterface *header = tree ? tree->headerCell(m_index.column()) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

QList<QAccessibleInterface *> ContentTreeCellAccessible::rowHeaderCells() const
{
    return {};
}

int ContentTreeCellAccessible::columnIndex() const
{
    return isValid() ? m_index.column() : -1;
}

int ContentTreeCellAccessible::rowIndex() const
{
    // Counted without the header row, so it matches the row that the table's cellAt takes.
    return isValid() ? m_tree->visibleRowOf(m_index) : -1;
}

int ContentTreeCellAccessible::columnExtent() const
{
    return 1;
}

int ContentTreeCellAccessible::rowExtent() const
{
    return 1;
}

QAccessibleInterface *ContentTreeCellAccessible::table() const
{
    return parent();
}

// The list follows the entry's present flags, so it can differ from one call to the next.
QStringList ContentTreeCellAccessible::actionNames() const
{
    QStringList names;
    if (canTick())
        names << toggleAction();
    if (isValid() && (m_index.flags() & Qt::ItemIsSelectable))
        names << setFocusAction();
    return names;
}

void ContentTreeCellAccessible::doAction(const QString &actionName)
{
    // The conditions are tested again here, since the entry may have changed after the reader
    // listed the actions. tick() and makeCurrent() rely on this and check nothing themselves.
    if (actionName == toggleAction() && canTick())
        tick();
    else if (actionName == setFocusAction() && actionNames().contains(actionName))
        makeCurrent();
}

// Space ticks only the current entry, so no key stands for a cell's action.
QStringList ContentTreeCellAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}

void ContentTreeCellAccessible::tick()
{
    // What the view's delegate does for a click on the box: the model is
    // asked for the next mark, and whoever owns the entry decides.
    const auto mark = Qt::CheckState(m_index.data(Qt::CheckStateRole).toInt());
    // With two states a partial mark becomes checked. With three, (mark + 1) % 3 goes round from
    // unchecked 0 to partial 1, checked 2 and back to 0.
    Qt::CheckState next = mark == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    if (m_index.flags() & Qt::ItemIsUserTristate)
        next = Qt::CheckState((mark + 1) % 3);
    m_tree->model()->setData(m_index, int(next), Qt::CheckStateRole);
}

void ContentTreeCellAccessible::makeCurrent()
{
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
    if (m_tree->selectionBehavior() == QAbstractItemView::SelectRows)
        command |= QItemSelectionModel::Rows;
    // Focus comes first: a view that gains focus without a current entry may pick one itself, and
    // the call below then has the last word.
    m_tree->setFocus(Qt::OtherFocusReason);
    m_tree->selectionModel()->setCurrentIndex(m_index, command);
}
