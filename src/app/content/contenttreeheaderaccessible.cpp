/*
 * Describes one column header to a reader, taking its text from the model and its place from the
 * header view at each call. The column number is fixed, so a header turns invalid when the model
 * no longer has that column.
 */
#include "app/content/contenttreeheaderaccessible.h"

#include "app/content/contenttree.h"

#include <QHeaderView>

ContentTreeHeaderAccessible::ContentTreeHeaderAccessible(ContentTree *tree, int column)
    : ContentTreePartAccessible(tree)
    , m_column(column)
{}

bool ContentTreeHeaderAccessible::isValid() const
{
    return m_tree && m_tree->model() && m_column >= 0 &&
           m_column < m_tree->model()->columnCount(m_tree->rootIndex());
}

QString ContentTreeHeaderAccessible::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    const QAbstractItemModel *model = m_tree->model();
    switch (type) {
    case QAccessible::Name: {
        const QString name =
            model->headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        // The visible title stands in when the model gives no name for readers.
        return name.isEmpty() ? model->headerData(m_column, Qt::Horizontal).toString() : name;
    }
    case QAccessible::Description:
        return model->headerData(m_column, Qt::Horizontal, Qt::AccessibleDescriptionRole)
            .toString();
    default:
        return {};
    }
}

QRect ContentTreeHeaderAccessible::rect() const
{
    if (!isValid() || m_tree->header()->isHidden())
        return {};
    const QHeaderView *header = m_tree->header();
    // The position is relative to the header's visible part, so scrolling and moved sections are
    // accounted for before mapping to the screen.
    const QPoint topLeft =
        header->mapToGlobal(QPoint(header->sectionViewportPosition(m_column), 0));
    return QRect(topLeft, QSize(header->sectionSize(m_column), header->height()));
}

QAccessible::Role ContentTreeHeaderAccessible::role() const
{
    return QAccessible::ColumnHeader;
}

QAccessible::State ContentTreeHeaderAccessible::state() const
{
    QAccessible::State state;
    // Matches rect(), which is empty in the same cases.
    if (!isValid() || m_tree->header()->isHidden())
        state.invisible = true;
    return state;
}
