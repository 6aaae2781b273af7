// The project tree as a screen reader is told it: every entry a tree item
// named by its text that can be ticked and says whether it is, ticks by the
// mouse and by the reader's toggle action told as state changes, and the
// rows, selection and focus numbered as the view numbers them.

#include "app/content/contenttree.h"
#include "checkindicator.h"
#include "core/model/datanodes.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

struct Told
{
    QAccessible::Event type;
    QAccessibleInterface *iface;
    QString name;
    bool checkedChanged;
    bool checked;
    int child;
};
QList<Told> told;

void record(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    const bool stateChange = event->type() == QAccessible::StateChanged;
    told.append(
        {event->type(), iface, iface ? iface->text(QAccessible::Name) : QString(),
         stateChange && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().checked,
         iface && iface->state().checked, event->child()});
}

// "name checked" or "name unchecked" for each check mark change told.
QStringList toldMarks()
{
    QStringList marks;
    for (const Told &t : std::as_const(told)) {
        if (t.type == QAccessible::StateChanged && t.checkedChanged)
            marks << t.name +
                         (t.checked ? QStringLiteral(" checked") : QStringLiteral(" unchecked"));
    }
    marks.sort();
    return marks;
}

} // namespace

class TestContentTreeAccessible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cellsTellTheirMarks_data();
    void cellsTellTheirMarks();
    void rowsFollowTheLayout_data();
    void rowsFollowTheLayout();
    void tickIsToldAsStateChange_data();
    void tickIsToldAsStateChange();
    void ownerDecidesTheMark();
    void marksFromCodeAreToldToCellsMet();
    void cellsLiveWithTheirEntries();
    void selectionAndFocusReachTheCells();

private:
    // gcc (-O: 2, 0), ld unticked (-L: lib), cd: eight entries, all shown.
    void fillSample();
    QAccessibleInterface *treeInterface() const;
    QAccessibleTableInterface *table() const;
    // The cell of the shown row whose entry has the text; null when none.
    QAccessibleInterface *cellNamed(const QString &name) const;
    DataNode *nodeNamed(const QString &name) const;
    QPoint checkBoxCenter(const DataNode *node) const;

    std::unique_ptr<DataNodes> m_root;
    QWidget *m_window = nullptr;
    ContentTree *m_tree = nullptr;
};

void TestContentTreeAccessible::initTestCase()
{
    QAccessible::installUpdateHandler(record);
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 60000);
}

void TestContentTreeAccessible::init()
{
    m_root = std::make_unique<DataNodes>();
    m_root->SetDataNodesType(dnsCompilers);
    m_window = new QWidget;
    m_window->resize(300, 400);
    m_tree = new ContentTree(m_window);
    m_tree->setGeometry(0, 0, 300, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    told.clear();
}

void TestContentTreeAccessible::cleanup()
{
    delete m_window;
    m_window = nullptr;
    m_tree = nullptr;
    m_root.reset();
    told.clear();
}

void TestContentTreeAccessible::fillSample()
{
    DataNode *gcc = m_root->Add(QStringLiteral("gcc"));
    DataNode *o = gcc->Childs()->Add(QStringLiteral("-O"));
    o->Childs()->Add(QStringLiteral("2"));
    o->Childs()->Add(QStringLiteral("0"));
    DataNode *ld = m_root->Add(QStringLiteral("ld"));
    ld->SetActive(false);
    ld->Childs()->Add(QStringLiteral("-L"))->Childs()->Add(QStringLiteral("lib"));
    m_root->Add(QStringLiteral("cd"));
    m_tree->showRoot(m_root.get());
    m_tree->expandAll();
}

QAccessibleInterface *TestContentTreeAccessible::treeInterface() const
{
    return QAccessible::queryAccessibleInterface(m_tree);
}

QAccessibleTableInterface *TestContentTreeAccessible::table() const
{
    QAccessibleInterface *tree = treeInterface();
    return tree ? tree->tableInterface() : nullptr;
}

QAccessibleInterface *TestContentTreeAccessible::cellNamed(const QString &name) const
{
    QAccessibleTableInterface *cells = table();
    for (int row = 0; cells && row < cells->rowCount(); ++row) {
        QAccessibleInterface *cell = cells->cellAt(row, 0);
        if (cell && cell->text(QAccessible::Name) == name)
            return cell;
    }
    return nullptr;
}

DataNode *TestContentTreeAccessible::nodeNamed(const QString &name) const
{
    for (int i = 1; i <= m_tree->nodeCount(); ++i) {
        if (m_tree->nodeAt(i)->Text() == name)
            return m_tree->nodeAt(i);
    }
    return nullptr;
}

QPoint TestContentTreeAccessible::checkBoxCenter(const DataNode *node) const
{
    return CheckIndicator::center(m_tree, m_tree->indexOfNode(node));
}

void TestContentTreeAccessible::cellsTellTheirMarks_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("branch");
    QTest::newRow("ticked compiler") << "gcc" << true << true;
    QTest::newRow("ticked parameter") << "-O" << true << true;
    QTest::newRow("unticked value") << "2" << false << false;
    QTest::newRow("ticked value") << "0" << true << false;
    QTest::newRow("unticked compiler") << "ld" << false << true;
    QTest::newRow("parameter of an unticked compiler") << "-L" << true << true;
    QTest::newRow("compiler without children") << "cd" << true << false;
}

void TestContentTreeAccessible::cellsTellTheirMarks()
{
    QFETCH(QString, entry);
    QFETCH(bool, checked);
    QFETCH(bool, branch);
    fillSample();
    QAccessibleInterface *tree = treeInterface();
    QVERIFY(tree);
    QCOMPARE(tree->role(), QAccessible::Tree);
    QAccessibleInterface *cell = cellNamed(entry);
    QVERIFY2(cell, qPrintable(entry));
    QCOMPARE(cell->role(), QAccessible::TreeItem);
    QCOMPARE(cell->parent(), tree);
    const QAccessible::State state = cell->state();
    // An unticked entry is a check box to tick, not a plain entry.
    QVERIFY(state.checkable);
    QCOMPARE(bool(state.checked), checked);
    QCOMPARE(bool(state.expandable), branch);
    QCOMPARE(bool(state.expanded), branch);
    QVERIFY(state.selectable);
    QVERIFY(!state.invisible);
    QVERIFY(cell->actionInterface());
    QVERIFY(cell->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    QVERIFY(cell->tableCellInterface());
    QCOMPARE(cell->tableCellInterface()->table(), tree);
}

void TestContentTreeAccessible::rowsFollowTheLayout_data()
{
    QTest::addColumn<bool>("uniform");
    QTest::addColumn<bool>("scrolled");
    QTest::addColumn<QString>("collapse");
    QTest::addColumn<QStringList>("rows");
    const QStringList all{"gcc", "-O", "2", "0", "ld", "-L", "lib", "cd"};
    const QStringList noLd{"gcc", "-O", "2", "0", "ld", "cd"};
    const QStringList noO{"gcc", "-O", "ld", "-L", "lib", "cd"};
    QTest::newRow("all shown") << true << false << QString() << all;
    QTest::newRow("all shown, scrolled to the end") << true << true << QString() << all;
    QTest::newRow("a compiler collapsed") << true << false << "ld" << noLd;
    QTest::newRow("a parameter collapsed, scrolled") << true << true << "-O" << noO;
    QTest::newRow("rows of their own heights") << false << false << QString() << all;
    QTest::newRow("own heights, collapsed, scrolled") << false << true << "ld" << noLd;
}

void TestContentTreeAccessible::rowsFollowTheLayout()
{
    QFETCH(bool, uniform);
    QFETCH(bool, scrolled);
    QFETCH(QString, collapse);
    QFETCH(QStringList, rows);
    m_tree->setUniformRowHeights(uniform);
    fillSample();
    if (!collapse.isEmpty())
        m_tree->collapse(m_tree->indexOfNode(nodeNamed(collapse)));
    if (scrolled) {
        // Two rows high: the first rows are scrolled out of view.
        m_window->resize(300, 2 * m_tree->visualRect(m_tree->model()->index(0, 0)).height() +
                                  2 * m_tree->frameWidth());
        m_tree->resize(m_window->size());
        QApplication::processEvents();
        m_tree->verticalScrollBar()->setValue(m_tree->verticalScrollBar()->maximum());
        QVERIFY(m_tree->verticalScrollBar()->value() > 0);
    }
    QAccessibleInterface *tree = treeInterface();
    QAccessibleTableInterface *cells = table();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), int(rows.size()));
    QCOMPARE(cells->columnCount(), 1);
    // A header row first, as the view counts in the events it sends.
    QCOMPARE(tree->childCount(), int(rows.size()) + 1);
    QCOMPARE(tree->child(0)->role(), QAccessible::ColumnHeader);
    QCOMPARE(tree->indexOfChild(tree->child(0)), 0);
    QStringList read;
    for (int row = 0; row < cells->rowCount(); ++row) {
        QAccessibleInterface *cell = cells->cellAt(row, 0);
        QVERIFY(cell);
        read << cell->text(QAccessible::Name);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
        QCOMPARE(tree->child(row + 1), cell);
        QCOMPARE(tree->indexOfChild(cell), row + 1);
    }
    QCOMPARE(read, rows);
    QVERIFY(!cells->cellAt(int(rows.size()), 0));
    QVERIFY(!tree->child(tree->childCount()));
    // The first row is read whether or not it is scrolled into view.
    QCOMPARE(bool(cells->cellAt(0, 0)->state().invisible), scrolled);
    QVERIFY(!cells->cellAt(int(rows.size()) - 1, 0)->state().invisible);
    // The row under a point is the one drawn there.
    const QModelIndex last = m_tree->indexOfNode(nodeNamed(rows.constLast()));
    const QPoint at = m_tree->viewport()->mapToGlobal(m_tree->visualRect(last).center());
    QCOMPARE(tree->childAt(at.x(), at.y()), cells->cellAt(int(rows.size()) - 1, 0));
}

void TestContentTreeAccessible::tickIsToldAsStateChange_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("unticked compiler, mouse") << "ld" << true << QStringList{"ld checked"};
    QTest::newRow("unticked compiler, toggle") << "ld" << false << QStringList{"ld checked"};
    QTest::newRow("ticked compiler, mouse") << "cd" << true << QStringList{"cd unchecked"};
    QTest::newRow("ticked compiler, toggle") << "cd" << false << QStringList{"cd unchecked"};
    // One value of a parameter is ticked: the other one is unticked.
    QTest::newRow("other value, mouse") << "2" << true << QStringList{"0 unchecked", "2 checked"};
    QTest::newRow("other value, toggle") << "2" << false << QStringList{"0 unchecked", "2 checked"};
}

void TestContentTreeAccessible::tickIsToldAsStateChange()
{
    QFETCH(QString, entry);
    QFETCH(bool, byMouse);
    QFETCH(QStringList, marks);
    fillSample();
    // The owner takes every mark asked for, as the main window does.
    connect(m_tree, &ContentTree::nodeCheck, this,
            [this](DataNode *node) { node->SetActive(m_tree->isNodeChecked(node)); });
    QSignalSpy checks(m_tree, &ContentTree::nodeCheck);
    DataNode *node = nodeNamed(entry);
    const bool before = node->Active();
    QVERIFY(treeInterface());
    if (byMouse) {
        // No cell of the entry is made before: the change makes it.
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, checkBoxCenter(node));
    } else {
        QAccessibleInterface *cell = cellNamed(entry);
        QVERIFY(cell);
        told.clear();
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
    QCOMPARE(checks.count(), 1);
    QCOMPARE(node->Active(), !before);
    QCOMPARE(toldMarks(), marks);
    // The cell told of is the one a reader finds in the tree.
    QAccessibleInterface *cell = cellNamed(entry);
    const auto told_ = std::find_if(told.cbegin(), told.cend(), [&](const Told &t) {
        return t.checkedChanged && t.name == entry;
    });
    QVERIFY(told_ != told.cend());
    QCOMPARE(told_->iface, cell);
    QVERIFY(cell->state().checkable);
    QCOMPARE(bool(cell->state().checked), !before);
    // Told once: nothing more when the entry changes otherwise.
    told.clear();
    node->SetValue(entry + QStringLiteral("x"));
    QCOMPARE(toldMarks(), QStringList());
}

void TestContentTreeAccessible::ownerDecidesTheMark()
{
    fillSample();
    QSignalSpy checks(m_tree, &ContentTree::nodeCheck);
    bool askedFor = false;
    connect(m_tree, &ContentTree::nodeCheck, this,
            [&](DataNode *node) { askedFor = m_tree->isNodeChecked(node); });
    QAccessibleInterface *cell = cellNamed(QStringLiteral("ld"));
    QVERIFY(cell);
    told.clear();
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // Asked for, as by a click; the owner kept the mark, so nothing changed.
    QCOMPARE(checks.count(), 1);
    QCOMPARE(checks.at(0).at(0).value<DataNode *>(), nodeNamed(QStringLiteral("ld")));
    QVERIFY(askedFor);
    QVERIFY(!cell->state().checked);
    QCOMPARE(toldMarks(), QStringList());
    // A disabled tree ticks nothing and offers no toggle.
    m_tree->setEnabled(false);
    QVERIFY(!cell->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(checks.count(), 1);
    QVERIFY(cell->state().checkable);
}

void TestContentTreeAccessible::marksFromCodeAreToldToCellsMet()
{
    fillSample();
    // A reader has met the first row only.
    QAccessibleInterface *gcc = table()->cellAt(0, 0);
    QVERIFY(gcc);
    QCOMPARE(gcc->text(QAccessible::Name), QStringLiteral("gcc"));
    told.clear();
    // Marks set from code (a project loaded, a refresh) make no cells for
    // entries nobody asked about; the met one hears of its change.
    m_tree->setNodeChecked(nodeNamed(QStringLiteral("ld")), true);
    m_tree->setNodeChecked(nodeNamed(QStringLiteral("cd")), false);
    m_tree->setNodeChecked(nodeNamed(QStringLiteral("gcc")), false);
    QCOMPARE(toldMarks(), QStringList{QStringLiteral("gcc unchecked")});
    // Met later, they tell their marks as they are now.
    QVERIFY(cellNamed(QStringLiteral("ld"))->state().checked);
    QVERIFY(!cellNamed(QStringLiteral("cd"))->state().checked);
}

void TestContentTreeAccessible::cellsLiveWithTheirEntries()
{
    fillSample();
    QAccessibleInterface *lib = cellNamed(QStringLiteral("lib"));
    QAccessibleInterface *cd = cellNamed(QStringLiteral("cd"));
    QVERIFY(lib && cd);
    QCOMPARE(cellNamed(QStringLiteral("lib")), lib);
    const QAccessible::Id libId = QAccessible::uniqueId(lib);
    const QAccessible::Id cdId = QAccessible::uniqueId(cd);
    QCOMPARE(cd->tableCellInterface()->rowIndex(), 7);
    // Removing ld takes its subtree's cells; cd moves up and stays itself.
    nodeNamed(QStringLiteral("ld"))->Delete();
    QVERIFY(!QAccessible::accessibleInterface(libId));
    QCOMPARE(QAccessible::accessibleInterface(cdId), cd);
    QCOMPARE(cd->tableCellInterface()->rowIndex(), 4);
    QCOMPARE(cellNamed(QStringLiteral("cd")), cd);
    // Emptying the tree takes them all.
    m_root->Clear();
    QVERIFY(!QAccessible::accessibleInterface(cdId));
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(treeInterface()->childCount(), 1);
}

void TestContentTreeAccessible::selectionAndFocusReachTheCells()
{
    fillSample();
    QAccessibleTableInterface *cells = table();
    QVERIFY(cells);
    QVERIFY(cells->selectRow(4));
    QCOMPARE(m_tree->selectedNode(), nodeNamed(QStringLiteral("ld")));
    QVERIFY(cells->isRowSelected(4));
    QCOMPARE(cells->selectedRows(), QList<int>{4});
    QCOMPARE(cells->selectedCells(),
             QList<QAccessibleInterface *>{cellNamed(QStringLiteral("ld"))});
    QVERIFY(cellNamed(QStringLiteral("ld"))->state().selected);
    // Single selection: the one selected row stays.
    QVERIFY(!cells->unselectRow(4));

    // The focus action selects as the arrow keys do.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QSignalSpy clicks(m_tree, &ContentTree::nodeClick);
    QAccessibleInterface *parameter = cellNamed(QStringLiteral("-L"));
    parameter->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_VERIFY(m_tree->hasFocus());
    QCOMPARE(m_tree->selectedNode(), nodeNamed(QStringLiteral("-L")));
    QCOMPARE(clicks.count(), 1);
    QVERIFY(parameter->state().focused);
    QCOMPARE(treeInterface()->focusChild(), parameter);

    // The view tells a key's move by its child number: it names our cell.
    told.clear();
    QTest::keyClick(m_tree, Qt::Key_Down);
    QCOMPARE(m_tree->selectedNode(), nodeNamed(QStringLiteral("lib")));
    const auto focus = std::find_if(told.cbegin(), told.cend(), [&](const Told &t) {
        return t.type == QAccessible::Focus && t.child >= 0;
    });
    QVERIFY(focus != told.cend());
    QCOMPARE(focus->name, QStringLiteral("lib"));
    QCOMPARE(focus->iface, cellNamed(QStringLiteral("lib")));
}

QTEST_MAIN(TestContentTreeAccessible)
#include "test_contenttreeaccessible.moc"
