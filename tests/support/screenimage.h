#pragma once

#include <QImage>

class QWidget;

namespace ScreenImage {

// What the screen shows of widget now, as it was last painted: the offscreen
// platform hands out its window's backing store, so that nothing is painted
// again for the picture (QWidget::grab() would paint it anew).
QImage shown(QWidget *widget);

} // namespace ScreenImage
