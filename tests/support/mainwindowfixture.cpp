/*
 * Starts the program through modMain, waits for its window and drives the real widgets with QTest
 * events. A project is built from a compact text shape, and describeTree reads the result back as
 * lines. The toolkit is a member, so it is installed before the constructor's body runs Main and
 * is still in place while the destructor's body runs Shutdown.
 */
#include "mainwindowfixture.h"

#include "app/common/usersettings.h"
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/tabstrip.h"
#include "app/content/valuebox.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "checkindicator.h"
#include "core/model/datanodes.h"

#include <QAbstractButton>
#include <QTabBar>
#include <QTest>
#include <QWindow>

MainWindowFixture::MainWindowFixture()
{
    // Done before Main creates the window, so that no saved placement can affect its layout.
    forgetWindowPlacements();
    modMain::Main({});
    m_form = modMain::MainApplication()->form();
    m_form->activateWindow();
    // Only a warning: the test goes on, though steps that depend on keyboard focus may then fail.
    if (!QTest::qWaitForWindowActive(m_form))
        qWarning("the main window did not become active");
}

MainWindowFixture::~MainWindowFixture()
{
    modMain::Shutdown();
}

void MainWindowFixture::forgetWindowPlacements()
{
    const std::unique_ptr<QSettings> settings = UserSettings::open();
    // QSettings::remove also drops all keys grouped under the name.
    for (const char *window : {"MainWindow", "OutputWindow"})
        settings->remove(QLatin1String(window));
}

Application *MainWindowFixture::app() const
{
    return modMain::MainApplication();
}

ContentTree *MainWindowFixture::tree() const
{
    return m_form->tvwContent;
}

void MainWindowFixture::newProject(const QString &compilers, const QString &variables)
{
    Application *a = app();
    a->FileNew();
    // Clearing makes the result depend on the shape alone, whatever FileNew left in the list.
    a->Compilers()->Clear();
    fillCompilers(a->Compilers(), compilers);
    a->Variables()->Clear();
    fillVariables(a->Variables(), variables);
    // Comes last because the lists were changed directly, and the tree has to be rebuilt from
    // them.
    a->Refresh();
}

void MainWindowFixture::fillCompilers(DataNodes *root, const QString &shape)
{
    if (shape.isEmpty())
        return;
    for (const QString &compilerShape : shape.split(QLatin1Char('|'))) {
        // Only the first ':' separates: "a:p=1,2;q=x:y" gives the name "a" and the parameters
        // "p=1,2;q=x:y".
        DataNode *compiler = root->Add(compilerShape.section(QLatin1Char(':'), 0, 0));
        const QString parameters = compilerShape.section(QLatin1Char(':'), 1);
        if (parameters.isEmpty())
            continue;
        for (const QString &parameterShape : parameters.split(QLatin1Char(';'))) {
            DataNode *parameter =
                compiler->Childs()->Add(parameterShape.section(QLatin1Char('='), 0, 0));
            const QString values = parameterShape.section(QLatin1Char('='), 1);
            if (values.isEmpty())
                continue;
            // split keeps empty parts, so "1,,2" adds three values, the middle one with an empty
            // text.
            for (const QString &value : values.split(QLatin1Char(',')))
                parameter->Childs()->Add(value);
        }
    }
}

void MainWindowFixture::fillVariables(DataNodes *root, const QString &shape)
{
    if (shape.isEmpty())
        return;
    for (const QString &variableShape : shape.split(QLatin1Char('|'))) {
        // Later '=' signs belong to the values: "N=a=b,c" gives "N" with the values "a=b" and "c".
        DataNode *variable = root->Add(variableShape.section(QLatin1Char('='), 0, 0));
        const QString values = variableShape.section(QLatin1Char('='), 1);
        if (values.isEmpty())
            continue;
        for (const QString &value : values.split(QLatin1Char(',')))
            variable->Childs()->Add(value);
    }
}

QStringList MainWindowFixture::describeTree() const
{
    QStringList lines;
    ContentTree *t = tree();
    for (int i = 1; i <= t->nodeCount(); ++i) {
        const DataNode *node = t->nodeAt(i);
        const QModelIndex index = t->indexOfNode(node);
        // Counts the valid parents, so a top-level node has depth 0 and no indent.
        int depth = 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++depth;
        // What the view shows, read through its model.
        QString line = QString(depth * 2, QLatin1Char(' ')) + ContentTree::keyOf(node) +
                       QLatin1Char(' ') + index.data(Qt::DisplayRole).toString().trimmed();
        // An entry without a check state yields an invalid variant, which converts to 0
        // (unchecked) and gets no mark.
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            line += QStringLiteral(" [x]");
        if (t->model()->rowCount(index) > 0)
            line += t->isExpanded(index) ? QStringLiteral(" +") : QStringLiteral(" -");
        lines << line;
    }
    return lines;
}

void MainWindowFixture::clickNode(DataNode *node)
{
    ContentTree *t = tree();
    if (!node) {
        qWarning("clickNode: no node");
        return;
    }
    // Scrolling first brings the node into view; its rectangle is asked for afterwards because
    // scrolling moves it.
    t->scrollTo(t->indexOfNode(node));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->nodeRect(node).center());
}

void MainWindowFixture::clickNode(const QString &key)
{
    clickNode(tree()->nodeByKey(key));
}

QPoint MainWindowFixture::checkBoxCenter(DataNode *node) const
{
    ContentTree *t = tree();
    // Has a side effect: the tree scrolls to the node, so points taken earlier may no longer fit.
    return CheckIndicator::center(t, t->indexOfNode(node));
}

void MainWindowFixture::clickCheckBox(const QString &key)
{
    DataNode *node = tree()->nodeByKey(key);
    if (!node) {
        qWarning("clickCheckBox: no node");
        return;
    }
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, checkBoxCenter(node));
}

void MainWindowFixture::clickTab(int index)
{
    QTabBar *bar = m_form->tabContent->tabBar();
    // QTabBar counts from 0, so index 1 clicks tabRect(0).
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index - 1).center());
}

void MainWindowFixture::click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void MainWindowFixture::typeInValue(const QString &text)
{
    // Text already in the box is not cleared here before the keys are sent.
    m_form->txtValue->setFocus();
    QTest::keyClicks(m_form->txtValue, text);
}

QString MainWindowFixture::shownCaption(const QWidget *window)
{
    // Reads the title from the native window, not from windowTitle(), which keeps a "[*]"
    // placeholder. There is no handle until the native window is created, hence the empty string.
    const QWindow *handle = window->windowHandle();
    return handle ? handle->title() : QString();
}
