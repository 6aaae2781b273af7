/*
 * Cuts the widget's rectangle out of its window's picture.
 */
#include "screenimage.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>

QImage ScreenImage::shown(QWidget *widget)
{
    QWidget *window = widget->window();
    // grabWindow takes its offset from the window's corner, not the widget's.
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
