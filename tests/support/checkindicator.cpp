/*
 * Rebuilds the style option that a delegate would paint an entry with, and asks the style where
 * its check box lies.
 */
#include "checkindicator.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {
// Only the delegate knows how an index's data becomes a style option.
class OptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::initStyleOption;
};
} // namespace

QPoint CheckIndicator::center(QTreeView *tree, const QModelIndex &index)
{
    // Comes before visualRect, whose viewport coordinates shift with scrolling.
    tree->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualRect(index);
    option.widget = tree;
    OptionDelegate delegate;
    // Sets the check box feature from the index's data; the style lays out the box by it.
    delegate.initStyleOption(&option, index);
    return tree->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree)
        .center();
}
