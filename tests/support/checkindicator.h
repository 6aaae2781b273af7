#pragma once

#include <QPoint>

class QModelIndex;
class QTreeView;

// Where a click ticks an entry: the middle of its check box as the style
// draws it, after scrolling the entry into view.
namespace CheckIndicator {
QPoint center(QTreeView *tree, const QModelIndex &index);
}
