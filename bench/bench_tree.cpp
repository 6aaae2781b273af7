// The main window's tree at 10,000 and 100,000 nodes: a full Refresh, and an
// Ok edit (click a node, type, click Ok, which rebuilds the tree), each
// against rebuilding a plain QTreeWidget of the same shape the fast way
// (items built detached, added in one call, expanded afterwards) in a shown
// window of the same size. Every clock stops when the view has painted the
// result. Also: how the cost grows from 10,000 to 100,000 nodes; opening a
// 100,000-node and a 1,000,000-node project through File > Open until the
// tree has been painted, against reading the same file alone; the peak
// memory that opening the large one takes beside the file's size; and a
// tick in the large tree until it has been repainted, against one frame.
#include "app/common/toolkit.h"
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/valuebox.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "core/model/datanodes.h"
#include "core/project/projectfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>

namespace {

// Each compiler has 3 parameters of 2 values: 10 nodes.
constexpr int Parameters = 3;
constexpr int Values = 2;
constexpr int SmallCompilers = 1000;  // 10,000 nodes
constexpr int LargeCompilers = 10000; // 100,000 nodes
constexpr int HugeCompilers = 100000; // 1,000,000 nodes
constexpr double FrameMs = 16;
constexpr int SmallRuns = 15;
constexpr int LargeRuns = 7;

void fillProject(DataNodes *root, int compilers)
{
    root->Clear();
    for (int c = 1; c <= compilers; ++c) {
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

// Counts the paints of a widget, so that a clock can stop when the result
// has been painted.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    int m_paints = 0;
};

// Milliseconds of the work up to the end of the first paint of `painted`
// after it: the layout and the paint that follow are part of the figure.
double timeUntilPainted(QWidget *painted, const std::function<void()> &work)
{
    PaintCounter counter(painted);
    painted->update(); // a paint is due even when the work changed nothing on screen
    QElapsedTimer clock;
    clock.start();
    work();
    const int before = 0;
    while (counter.paints() == before && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The paint event handed out; whatever it posted is done as well.
    QCoreApplication::processEvents();
    return BenchSupport::millisecondsSince(clock);
}

void settle()
{
    for (int n = 0; n < 3; ++n)
        QCoreApplication::processEvents();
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

// Answers the save question with No, so that opening and New go on
// whatever the edits before.
class NoToolkit : public Toolkit
{
public:
    MsgAnswer messageBox(const QString &, MsgButtons, MsgIcon, const QString &) override
    {
        return MsgAnswer::No;
    }
    FileDialogAnswer fileDialog(FileDialogKind, const FileDialogSettings &) override { return {}; }
    void aboutBox(const QString &, const QIcon &, const QString &, const QStringList &) override {}
};

struct Figures
{
    double baseline = 0;
    double refresh = 0;
    double edit = 0;
};

class TreeBench
{
public:
    TreeBench()
    {
        modMain::Main({});
        m_app = modMain::MainApplication();
        m_form = m_app->form();
        m_tree = m_form->tvwContent;
        m_plainWindow.resize(m_form->size());
        m_plain = new QTreeWidget(&m_plainWindow);
        m_plain->setHeaderHidden(true);
        m_plain->setUniformRowHeights(true);
        m_plain->setGeometry(m_tree->geometry());
        m_plainWindow.show();
        BenchWindow::waitUntilExposed(*m_form);
        BenchWindow::waitUntilExposed(m_plainWindow);
    }
    ~TreeBench() { modMain::Shutdown(); }

    Application *app() const { return m_app; }

    Figures measure(int compilers, int runs)
    {
        m_app->FileNew();
        fillProject(m_app->Compilers(), compilers);
        m_app->Refresh();
        rebuildPlain(*m_plain, *m_app->Compilers());
        settle();
        std::printf("  project: %d nodes in the tree\n", m_tree->nodeCount());
        QList<double> baseline, refresh, edit;
        for (int run = 0; run < runs; ++run) {
            baseline << timeUntilPainted(m_plain->viewport(),
                                         [&] { rebuildPlain(*m_plain, *m_app->Compilers()); });
            refresh << timeUntilPainted(m_tree->viewport(), [&] { m_app->Refresh(); });
            edit << timeUntilPainted(m_tree->viewport(), [&] { editMiddleRow(); });
        }
        return {BenchSupport::median(baseline), BenchSupport::median(refresh),
                BenchSupport::median(edit)};
    }

private:
    // Click the row at the middle of the view, type, press Ok.
    void editMiddleRow()
    {
        DataNode *item = m_tree->nodeAtPoint(m_tree->viewport()->rect().center());
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->nodeRect(item).center());
        QTest::keyClick(m_form->txtValue, Qt::Key_X);
        QTest::mouseClick(m_form->cmdOK, Qt::LeftButton);
    }

    Application *m_app = nullptr;
    frmMain *m_form = nullptr;
    ContentTree *m_tree = nullptr;
    QWidget m_plainWindow;
    QTreeWidget *m_plain = nullptr;
};

void reportRatio(const char *name, double measured, double baseline, double goal)
{
    const double ratio = baseline > 0 ? measured / baseline : 0.0;
    std::printf("BENCH %s ratio=%.2f goal=%g\n", name, ratio, goal);
    std::printf("  %s median %.2f ms, plain QTreeWidget rebuild median %.2f ms\n", name, measured,
                baseline);
}

// Saves the root's project to path; false with a message when it fails.
bool saveProject(const QString &path, const DataNodes &compilers, const DataNodes &variables)
{
    QString error;
    if (!ProjectFile::save(path, compilers, variables, &error)) {
        std::fprintf(stderr, "bench_tree: cannot save %s\n", qPrintable(error));
        return false;
    }
    return true;
}

// Opening a saved project through FileOpen until the tree has been painted,
// against reading the same file into detached roots.
void measureOpen(Application *app, const char *name, const QString &path, int runs)
{
    QList<double> open, read;
    ContentTree *tree = app->form()->tvwContent;
    for (int run = 0; run < runs; ++run) {
        read << BenchSupport::timeMs([&] {
            DataNodes compilers, variables;
            compilers.SetDataNodesType(dnsCompilers);
            variables.SetDataNodesType(dnsVariables);
            ProjectFile::load(path, compilers, variables);
        });
        open << timeUntilPainted(tree->viewport(), [&] { app->FileOpen(path); });
    }
    // Reading dominates when the whole open takes less than twice the read.
    const double openMs = BenchSupport::median(open);
    const double readMs = BenchSupport::median(read);
    std::printf("BENCH %s ratio=%.2f goal=2\n", name, openMs / readMs);
    std::printf("  FileOpen median %.2f ms, reading alone %.2f ms, the rest (tree) %.2f ms\n",
                openMs, readMs, openMs - readMs);
}

// Gives the delegate's option of an index, which the style lays out.
struct OptionDelegate : QStyledItemDelegate
{
    using QStyledItemDelegate::initStyleOption;
};

// The middle of the check box of the row at the middle of the view.
QPoint middleCheckBox(ContentTree *tree)
{
    const QModelIndex index = tree->indexAt(tree->viewport()->rect().center());
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualRect(index);
    option.widget = tree;
    OptionDelegate delegate;
    delegate.initStyleOption(&option, index);
    return tree->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree)
        .center();
}

// The 1,000,000-node project: the memory of opening it, the time of opening
// it against reading it, and a tick in it.
void measureHuge(Application *app, int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.kst"));
    {
        DataNodes compilers, variables;
        compilers.SetDataNodesType(dnsCompilers);
        variables.SetDataNodesType(dnsVariables);
        fillProject(&compilers, HugeCompilers);
        variables.Add(QStringLiteral("FILE1"))->Childs()->Add(QStringLiteral("a.c"));
        if (!saveProject(path, compilers, variables))
            return;
    }
    // What the project took to build goes back to the system, so that the
    // growth below is the open's own.
    app->FileNew();
    settle();
    malloc_trim(0);
    const double fileBytes = double(QFileInfo(path).size());
    ContentTree *tree = app->form()->tvwContent;
    const BenchSupport::PeakGrowth growth = BenchSupport::measurePeakGrowth([&] {
        timeUntilPainted(tree->viewport(), [&] { app->FileOpen(path); });
        return tree->nodeCount() > 0;
    });
    if (!growth.workOk || !growth.figures) {
        std::fprintf(stderr, "bench_tree: the 1,000,000-node project did not open\n");
        return;
    }
    // For comparison: the same file read alone into detached roots.
    malloc_trim(0);
    const BenchSupport::PeakGrowth reading = BenchSupport::measurePeakGrowth([&] {
        DataNodes compilers, variables;
        compilers.SetDataNodesType(dnsCompilers);
        variables.SetDataNodesType(dnsVariables);
        return ProjectFile::load(path, compilers, variables).ok;
    });
    std::printf("BENCH tree-open-memory-1m ratio=%.2f goal=3\n", double(growth.bytes) / fileBytes);
    std::printf("  reading the file alone: peak growth %.1f MB (%.2f times the file)\n",
                double(reading.bytes) / 1e6, double(reading.bytes) / fileBytes);
    std::printf("  peak growth %.1f MB for a file of %.1f MB%s; %d nodes in the tree\n",
                double(growth.bytes) / 1e6, fileBytes / 1e6,
                growth.peakReset ? "" : " (peak not reset: an upper bound)", tree->nodeCount());

    QList<double> ticks;
    for (int run = 0; run < 2 * runs + 1; ++run) {
        const QPoint box = middleCheckBox(tree);
        ticks << timeUntilPainted(tree->viewport(), [&] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box);
        });
    }
    const double tickMs = BenchSupport::median(ticks);
    std::printf("BENCH tree-tick-1m ratio=%.2f goal=1\n", tickMs / FrameMs);
    std::printf("  a tick until repainted: median %.2f ms against a frame of %.0f ms\n", tickMs,
                FrameMs);

    measureOpen(app, "tree-open-1m", path, runs);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication qapp(argc, argv);
    // The projects opened and saved here are no business of the user's
    // recent list.
    QTemporaryDir preferences;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferences.path());
    NoToolkit toolkit;
    Toolkit::setInstance(&toolkit);
    TreeBench bench;
    const Figures small = bench.measure(SmallCompilers, SmallRuns);
    reportRatio("tree-refresh", small.refresh, small.baseline, 2);
    reportRatio("tree-edit", small.edit, small.baseline, 2);
    const Figures large = bench.measure(LargeCompilers, LargeRuns);
    reportRatio("tree-refresh-100k", large.refresh, large.baseline, 2);
    reportRatio("tree-edit-100k", large.edit, large.baseline, 2);
    // Linear cost: ten times the nodes take ten times the time.
    const double refreshGrowth = large.refresh / small.refresh / 10;
    const double editGrowth = large.edit / small.edit / 10;
    std::printf("BENCH tree-growth ratio=%.2f goal=1.2\n", std::max(refreshGrowth, editGrowth));
    std::printf("  Refresh %.2f, Ok edit %.2f (100,000 against 10,000 nodes, per node); plain "
                "rebuild %.2f\n",
                refreshGrowth, editGrowth, large.baseline / small.baseline / 10);
    {
        // The 100,000-node project the last measure left open.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.kst"));
        if (saveProject(path, *bench.app()->Compilers(), *bench.app()->Variables()))
            measureOpen(bench.app(), "tree-open-100k", path, 5);
    }
    measureHuge(bench.app(), 3);
    Toolkit::setInstance(nullptr);
    return 0;
}
