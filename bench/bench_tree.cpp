// The main window's tree on a project of 10,000 nodes: a full Refresh, and an
// Ok edit (select a node, type, click Ok, which rebuilds the tree), each
// against rebuilding a plain QTreeWidget of the same shape the fast way
// (items built detached, added in one call, expanded afterwards) in a shown
// window of the same size. Every figure includes the layout and the paint
// that follow; the medians of several runs are compared.
#include "application.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "contenttree.h"
#include "datanodes.h"
#include "frmmain.h"
#include "modmain.h"
#include "valuebox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

constexpr int Compilers = 1000; // each with 3 parameters of 2 values: 10 nodes
constexpr int Parameters = 3;
constexpr int Values = 2;
constexpr int Runs = 15;

void fillProject(DataNodes *root)
{
    root->Clear();
    for (int c = 1; c <= Compilers; ++c) {
        DataNode *compiler = root->Add(QStringLiteral("compiler-%1").arg(c));
        // Some collapsed branches, as a user leaves them.
        compiler->SetExpanded(c % 7 != 0);
        for (int p = 1; p <= Parameters; ++p) {
            DataNode *parameter = compiler->Childs()->Add(QStringLiteral("-option%1").arg(p));
            for (int v = 1; v <= Values; ++v)
                parameter->Childs()->Add(QStringLiteral("value-%1-%2").arg(p).arg(v));
        }
    }
}

// Lets the view lay itself out and paint, as it does before the user sees it.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Milliseconds of the work with the layout and paint that follow it.
double timeMs(const std::function<void()> &work)
{
    return BenchSupport::timeMs([&] {
        work();
        settle();
    });
}

// The baseline: the same shape in a plain tree widget, rebuilt the fast way.
void rebuildPlain(QTreeWidget &tree, const DataNodes &root)
{
    tree.clear();
    QList<QTreeWidgetItem *> tops;
    QList<QTreeWidgetItem *> expand;
    auto make = [](const DataNode &node) {
        auto *item = new QTreeWidgetItem(QStringList{node.Text()});
        item->setData(0, Qt::UserRole + 1, node.Key());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, node.Active() ? Qt::Checked : Qt::Unchecked);
        return item;
    };
    for (const DataNodePtr &compiler : root) {
        QTreeWidgetItem *c = make(*compiler);
        tops.append(c);
        if (compiler->Expanded())
            expand.append(c);
        for (const DataNodePtr &parameter : *compiler->Childs()) {
            QTreeWidgetItem *p = make(*parameter);
            c->addChild(p);
            if (parameter->Expanded())
                expand.append(p);
            for (const DataNodePtr &value : *parameter->Childs())
                p->addChild(make(*value));
        }
    }
    tree.addTopLevelItems(tops);
    for (QTreeWidgetItem *item : std::as_const(expand))
        item->setExpanded(true);
}

void report(const char *name, double measured, double baseline)
{
    const double ratio = baseline > 0 ? measured / baseline : 0.0;
    std::printf("BENCH %s ratio=%.2f goal=2\n", name, ratio);
    std::printf("  %s median %.2f ms, plain QTreeWidget rebuild median %.2f ms\n", name, measured,
                baseline);
}

} // namespace

using BenchSupport::median;

int main(int argc, char *argv[])
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication qapp(argc, argv);
    modMain::Main({});
    Application *app = modMain::MainApplication();
    app->FileNew();
    fillProject(app->Compilers());
    app->Refresh();
    frmMain *form = app->form();
    ContentTree *tree = form->tvwContent;
    settle();
    std::printf("  project: %d nodes in the tree\n", tree->nodeCount());

    QWidget plainWindow;
    plainWindow.resize(form->size());
    QTreeWidget plain(&plainWindow);
    plain.setHeaderHidden(true);
    plain.setUniformRowHeights(true);
    plain.setGeometry(tree->geometry());
    plainWindow.show();
    rebuildPlain(plain, *app->Compilers());
    settle();

    QList<double> baseline, refresh, edit;
    for (int run = 0; run < Runs; ++run) {
        baseline << timeMs([&] { rebuildPlain(plain, *app->Compilers()); });
        refresh << timeMs([&] { app->Refresh(); });
        edit << timeMs([&] {
            // Click the row at the middle of the view, type, press Ok.
            QTreeWidgetItem *item = tree->itemAt(tree->viewport()->rect().center());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(item).center());
            QTest::keyClick(form->txtValue, Qt::Key_X);
            QTest::mouseClick(form->cmdOK, Qt::LeftButton);
        });
    }
    report("tree-refresh", median(refresh), median(baseline));
    report("tree-edit", median(edit), median(baseline));

    modMain::Shutdown();
    return 0;
}
