#include "modmain.h"
#include "qttoolkit.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    // The program ends after Quit and the teardown, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    QtToolkit toolkit;
    Toolkit::setInstance(&toolkit);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    modMain::Main(arguments);
    const int status = QApplication::exec();
    modMain::Shutdown();
    Toolkit::setInstance(nullptr);
    return status;
}
