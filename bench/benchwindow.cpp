/*
 * Picks Qt's platform through the environment and turns the event loop until a widget's window is
 * exposed.
 */
#include "benchwindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>

namespace BenchWindow {

void useOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void waitUntilExposed(const QWidget &widget)
{
    // The window handle is null until a native window exists.
    while (!widget.windowHandle() || !widget.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace BenchWindow
