#pragma once

#include "scriptedtoolkit.h"

#include <QString>
#include <QStringList>

class Application;
class ContentTree;
class DataNode;
class DataNodes;
class frmMain;
class QAbstractButton;

// Starts the program through Main with a scripted toolkit and a shown,
// active main window, for GUI tests of the main window. Shuts it down again
// when destroyed.
class MainWindowFixture
{
public:
    MainWindowFixture();
    ~MainWindowFixture();
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    // Drops the sizes and places that earlier windows left in the user's
    // settings, so that every test starts with the windows' first layout.
    static void forgetWindowPlacements();

    // The running application; null once Quit has cleared the reference.
    Application *app() const;
    frmMain *form() const { return m_form; }
    ContentTree *tree() const;
    ScriptedToolkit &toolkit() { return m_toolkit; }

    // FileNew, then both lists replaced by the given shapes and the tree
    // rebuilt (see fillCompilers / fillVariables); the changed flag is cleared.
    void newProject(const QString &compilers, const QString &variables);
    // Compilers separated by '|': "name:param=v1,v2;param2=w1|name2".
    static void fillCompilers(DataNodes *root, const QString &shape);
    // Variables separated by '|': "NAME=v1,v2|OTHER=w1".
    static void fillVariables(DataNodes *root, const QString &shape);

    // The tree as lines "key text" with two blanks per level, "[x]" for a
    // tick and "+" / "-" for an expanded / collapsed node with children, in
    // index order.
    QStringList describeTree() const;

    // User actions on the real widgets.
    void clickNode(DataNode *node);
    void clickNode(const QString &key);
    // The middle of a node's check box, as the tree's style lays it out.
    QPoint checkBoxCenter(DataNode *node) const;
    void clickCheckBox(const QString &key);
    void clickTab(int index); // 1-based
    void click(QAbstractButton *button);
    void typeInValue(const QString &text);

private:
    ScriptedToolkit m_toolkit;
    frmMain *m_form = nullptr;
};
