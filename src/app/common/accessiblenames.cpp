#include "app/common/accessiblenames.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QWidget>

#include <initializer_list>
#include <utility>

namespace {

using Name = std::pair<const char *, const char *>; // object name, accessible name

QString translated(const char *text)
{
    return QCoreApplication::translate("AccessibleNames", text);
}

void apply(QWidget *root, std::initializer_list<Name> names)
{
    if (!root)
        return;
    for (const Name &name : names) {
        QWidget *widget = root->objectName() == QLatin1String(name.first)
                              ? root
                              : root->findChild<QWidget *>(QLatin1String(name.first));
        if (widget && widget->accessibleName().isEmpty())
            widget->setAccessibleName(translated(name.second));
    }
}

// A top-level plain widget reads as a client area; windows of our own that
// are plain widgets read as the windows they are.
QAccessibleInterface *windowInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("frmExec") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

namespace AccessibleNames {

void nameMainWindow(QWidget *window)
{
    apply(window, {
                      {"tabContent", "Lists"},
                      {"tvwContent", "Project"},
                      {"udnMove", "Move the entry up or down"},
                      {"cmdNew", "New"},
                      {"cmdRemove", "Remove"},
                      {"txtValue", "Value"},
                      {"cmdOK", "Ok"},
                      {"cmdCancel", "Cancel"},
                      {"lblPreview", "Command line preview"},
                  });
}

void nameOutputWindow(QWidget *window)
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(windowInterface);
        installed = true;
    }
    apply(window, {
                      {"txtOutput", "Output"},
                      {"lstProblems", "Problems"},
                  });
}

void nameFindBar(QWidget *bar)
{
    apply(bar, {
                   {"findBar", "Find"},
                   {"findText", "Find what"},
                   {"findCase", "Match case"},
                   {"findExpression", "Regular expression"},
                   {"findPrevious", "Previous match"},
                   {"findNext", "Next match"},
                   {"findCount", "Matches"},
                   {"findClose", "Close the find bar"},
               });
}

void namePreferences(QWidget *dialog)
{
    apply(dialog, {
                      {"txtEditorCommand", "Editor command"},
                      {"cmdDefault", "Default editor command"},
                      {"cmdOK", "Ok"},
                      {"cmdCancel", "Cancel"},
                  });
}

} // namespace AccessibleNames
