/*
 * Gives widgets their accessible names from tables of object names, and replaces Qt's accessible
 * interface for two kinds of widget. Each public function looks its names up below the window it
 * is given, so it has to run after the controls exist and have their object names. The two
 * interfaces come from factories that are installed once per process, on the first call for the
 * window concerned. Qt then asks these factories when a reader first needs an object's interface.
 */
#include "app/common/accessiblenames.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QToolButton>
#include <QWidget>

#include <initializer_list>
#include <utility>

namespace {

using Name = std::pair<const char *, const char *>; // object name, accessible name

// The lookup happens at the time of the call, so a translator has to be installed before the
// windows are named. Without a translation the English text comes back.
QString translated(const char *text)
{
    return QCoreApplication::translate("AccessibleNames", text);
}

// A name that matches no widget is skipped silently, so renaming a control in the layout code
// loses its accessible name without an error.
void apply(QWidget *root, std::initializer_list<Name> names)
{
    if (!root)
        return;
    for (const Name &name : names) {
        // findChild() searches descendants at any depth but not the root itself. The root is
        // compared first so that a table can name it too, as the "findBar" entry does.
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
    // Qt calls a factory with the object's class name and then with those of its base classes.
    // Returning null lets it go on to other factories and its own interfaces.
    if (className == QLatin1String("frmExec") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

// A container whose children a reader sees as an eye does: a child wholly
// covered by a sibling stacked above it is left out. The main window keeps
// a stand-in tree under the real one, which would otherwise read as a
// second, empty tree.
class UncoveredChildren : public QAccessibleWidget
{
public:
    explicit UncoveredChildren(QWidget *widget)
        : QAccessibleWidget(widget)
    {}

    // The count, child() and indexOfChild() all work on shown(), so their indexes agree. The list
    // is built anew on each call, because stacking, visibility and geometry can change between
    // calls.
    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shown();
        // A reader may still hold an index from before a child became covered.
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A covered child, or an object that is not a widget, is not in the list and gives -1.
        return child ? int(shown().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    // Compares each child with the siblings after it in the list. With A at 0,0 sized 100x100 and
    // B above it at 0,0 sized 200x200, only B is returned. Equal rectangles count as covered too,
    // but two siblings that each hide half of a child do not.
    QList<QWidget *> shown() const
    {
        // Children are kept in stacking order, the topmost last.
        const QList<QWidget *> all =
            widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QList<QWidget *> shown;
        for (qsizetype i = 0; i < all.size(); ++i) {
            QWidget *candidate = all[i];
            // Dialogs can be children of the container without lying inside it, so windows are
            // neither listed nor taken as a cover.
            if (candidate->isWindow())
                continue;
            bool covered = false;
            for (qsizetype above = i + 1; above < all.size() && !covered; ++above) {
                // Visibility is asked relative to the container, so the answer is the same while
                // the whole window is still hidden.
                covered = !all[above]->isWindow() && all[above]->isVisibleTo(widget()) &&
                          all[above]->geometry().contains(candidate->geometry());
            }
            if (!covered)
                shown.append(candidate);
        }
        return shown;
    }
};

QAccessibleInterface *containerInterface(const QString &className, QObject *object)
{
    // Qt passes "QWidget" for subclasses as well, once it reaches that base class. The object name
    // limits the special interface to this one container.
    if (className == QLatin1String("QWidget") && object && object->isWidgetType() &&
        object->objectName() == QLatin1String("picContent"))
        return new UncoveredChildren(static_cast<QWidget *>(object));
    return nullptr;
}

void nameArrows(QWidget *arrows)
{
    if (!arrows)
        return;
    // The buttons are told apart by the direction of their arrow, so they need no object names.
    // One with any other arrow type stays unnamed.
    for (QToolButton *button : arrows->findChildren<QToolButton *>()) {
        if (!button->accessibleName().isEmpty())
            continue;
        if (button->arrowType() == Qt::UpArrow)
            button->setAccessibleName(translated("Move up"));
        else if (button->arrowType() == Qt::DownArrow)
            button->setAccessibleName(translated("Move down"));
    }
}

} // namespace

namespace AccessibleNames {

void nameMainWindow(QWidget *window)
{
    static bool installed = false;
    if (!installed) {
        // Qt keeps the interface it first makes for an object. The factory has to be in place
        // before a reader asks about the container.
        QAccessible::installFactory(containerInterface);
        installed = true;
    }
    if (window)
        nameArrows(window->findChild<QWidget *>(QStringLiteral("udnMove")));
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
                      {"txtProblemsFilter", "Filter problems"},
                      {"lblNewProblems", "New and gone problems"},
                      {"chkOnlyNewProblems", "Only new problems"},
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
                      {"cboOutputFont", "Output font"},
                      {"spnOutputFontSize", "Output font size"},
                      {"chkStepsOnTerminal", "Run steps on a terminal"},
                      {"txtWatchIgnore", "Run on change ignores"},
                      {"cmdDefault", "Default editor command"},
                      {"cmdOK", "Ok"},
                      {"cmdCancel", "Cancel"},
                  });
}

} // namespace AccessibleNames
