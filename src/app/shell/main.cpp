#include "app/common/qttoolkit.h"
#include "app/shell/commandline.h"
#include "app/shell/displaycheck.h"
#include "app/shell/modmain.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before any window system is touched: a QApplication aborts
    // without a display.
    for (const auto &answer :
         {guiCommandLineAnswer(argc, argv), missingDisplayAnswer(argc, argv)}) {
        if (answer) {
            std::fputs(answer->text.constData(), answer->toStderr ? stderr : stdout);
            return answer->exitCode;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    // Settings are opened by name (UserSettings); this keeps a nameless
    // QSettings out of an "Unknown Organization" folder as well.
    QApplication::setOrganizationName(QStringLiteral("Kestrune"));
    // The windows have a fixed layout with small buttons; desktop styles
    // with large button margins would clip their captions.
    QApplication::setStyle(QStringLiteral("Fusion"));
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
