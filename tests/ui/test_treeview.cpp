/*
 * Changes the compiler and variable lists, directly or through clicks, keys and menu actions, and
 * checks that the main window's tree, editor box and buttons follow. Projects come from a compact
 * text form, and most results are compared with the fixture's text picture of the tree, one line
 * per node. Nodes are named by position keys, so a key leads to another node once something is
 * moved or removed before it. The tree hands out the list's own node objects, which is why
 * pointers from both sides are compared directly. ApplicationProbe gives the inner state the
 * window does not show: remembered selection, changed mark and event suspension.
 */
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "kestrune_version.h"
#include "mainwindowtestcase.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

// The main window's tree as a mirror of the model: the rebuild, the model
// events, the node lookup and moving nodes, on the real window.
class TestTreeView : public MainWindowTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it
    // fills the rows for the slot of the same name, which then runs once per row.
    void treeAfterFileNew();
    void treeAfterFileOpen();
    void variablesTabShowsOnlyVariables();
    void refreshShowsModelMarksAndExpansion();
    void repeatedRefreshFollowsModel();
    void madeVisibleKeepsModelCollapsed_data();
    void madeVisibleKeepsModelCollapsed();
    void refreshKeepsEventsSuspended();
    void okKeepsTopRow();
    void refreshWithEmptyRootSelectsNothing();
    void dataNodeFromKey_data();
    void dataNodeFromKey();
    void nodeMoveWraps_data();
    void nodeMoveWraps();
    void nodeMoveWithoutSelectionChangesNothing();
    void addEventsFollowShownTabOnly();
    void removeEventsTakeSubtrees();
    void quitEmptiesTreeThroughRemoveEvents_data();
    void quitEmptiesTreeThroughRemoveEvents();
};

namespace {
// What the tree shows for a node whose value is empty. The editor box holds an empty string for
// the same node.
const QString Blank64(64, QLatin1Char(' '));
// "|" parts the compilers, ":" starts the parameters, ";" parts them, "=" starts the values and
// "," parts those. The last value is the active one, so "-O=2,0" gives an unticked 2 and a ticked
// 0. The tree has 11 nodes: six for gcc, three for ld and two for cd. Several tests count on these
// numbers.
const QString Gcc = QStringLiteral("gcc:-O=2,0;-o=out|ld:-L=lib|cd:/tmp");
} // namespace

// New yields one compiler with one parameter, whose value refers to the variable FILE1, and that
// variable with one empty value. In the expected lines "[x]" marks an active node, "+" an open and
// "-" a closed one; a node without children has neither sign. Each level is indented by two
// blanks.
void TestTreeView::treeAfterFileNew()
{
    form()->mnuFileNew->trigger();
    QCOMPARE(m_fixture->describeTree(), (QStringList{
                                            "c1p0v0  [x] +",
                                            "  c1p1v0  [x] +",
                                            "    c1p1v1 ${FILE1} [x]",
                                        }));
    QCOMPARE(tree()->nodeText(tree()->nodeAt(1)), Blank64);
    QCOMPARE(form()->windowTitle(), QStringLiteral("New File - Kestrune " KESTRUNE_VERSION_STRING));
    // The remembered first node is selected and loaded.
    QCOMPARE(tree()->selectedNode(), tree()->nodeAt(1));
    // The remembered index counts from 1 over the whole tree, not just the compilers, and is asked
    // for per tab; the 1 passed in is the Compilers tab.
    QCOMPARE(ApplicationProbe::selectedIndex(*app(), 1), 1);
    QVERIFY(form()->txtValue->isEnabled());
    QCOMPARE(form()->txtValue->text(), QString());
    QVERIFY(form()->cmdNew->isEnabled());
    QVERIFY(!form()->cmdRemove->isEnabled()); // the only compiler
    // New enables the up-down control after its rebuild; loading the only
    // compiler again disables it together with Remove.
    QVERIFY(form()->udnMove->isEnabled());
    // Clicking the node that is already selected loads it once more, which brings the up-down
    // control in line with Remove.
    m_fixture->clickNode(tree()->nodeAt(1));
    QVERIFY(!form()->udnMove->isEnabled());
    QVERIFY(!form()->cmdRemove->isEnabled());
    QVERIFY(!form()->cmdOK->isEnabled());
    QVERIFY(!form()->cmdCancel->isEnabled());
    // Neither building the new project nor loading its first node may count as an edit, or the
    // user would have a changed project without having touched it.
    QVERIFY(!ApplicationProbe::editPending(*app()));
    QVERIFY(!ApplicationProbe::changed(*app()));
    QCOMPARE(ApplicationProbe::eventsCounter(*app()), 0);
    // One view of the model, and no stand-in beside it.
    QCOMPARE(form()->picContent->findChildren<QTreeView *>().size(), 1);

    m_fixture->clickTab(2);
    QCOMPARE(app()->ContentActive(), 2);
    QCOMPARE(m_fixture->describeTree(), (QStringList{
                                            "c1p0v0 FILE1 [x] +",
                                            "  c1p1v0  [x]",
                                        }));
    QCOMPARE(form()->txtValue->text(), QStringLiteral("FILE1"));
}

// Saves a project, puts another one in its place and opens the file again, so that whatever the
// tree shows at the end must have come from the file.
void TestTreeView::treeAfterFileOpen()
{
    // The folder and the saved file are deleted when this object goes out of scope at the end of
    // the test.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("hello.kst"));
    m_fixture->newProject(Gcc, QStringLiteral("SRC=a.c,b.c"));
    // Two marks are set before saving, with different fates: ld comes back without its "[x]",
    // while gcc comes back open although it was closed here.
    app()->Compilers()->Item(2)->SetActive(false);
    app()->Compilers()->Item(1)->SetExpanded(false);
    // The answer has to be queued before the command that asks for it. Each queued path serves one
    // dialog, hence a second one before Open.
    m_fixture->toolkit().answerDialog(path);
    QVERIFY(app()->FileSaveAs());
    // Another project in between, shown on the Variables tab with a
    // selection further down.
    m_fixture->newProject(QStringLiteral("a|b|c"), QStringLiteral("X=1"));
    // Moves the selection off the first node, so that finding the first node selected after Open
    // proves that Open reset it.
    m_fixture->clickNode(QStringLiteral("c3p0v0"));

    m_fixture->toolkit().answerDialog(path);
    form()->mnuFileOpen->trigger();
    // Nothing left in the queue means that both the save and the open really asked for a file
    // name.
    QCOMPARE(m_fixture->toolkit().pendingAnswers(), 0);
    QCOMPARE(form()->windowTitle(),
             QStringLiteral("hello.kst - Kestrune " KESTRUNE_VERSION_STRING));
    // Expansion is not kept in the file: everything comes back open.
    QCOMPARE(m_fixture->describeTree(), (QStringList{
                                            "c1p0v0 gcc [x] +",
                                            "  c1p1v0 -O [x] +",
                                            "    c1p1v1 2",
                                            "    c1p1v2 0 [x]",
                                            "  c1p2v0 -o [x] +",
                                            "    c1p2v1 out [x]",
                                            "c2p0v0 ld +",
                                            "  c2p1v0 -L [x] +",
                                            "    c2p1v1 lib [x]",
                                            "c3p0v0 cd [x] +",
                                            "  c3p1v0 /tmp [x]",
                                        }));
    QCOMPARE(tree()->selectedNode(), tree()->nodeAt(1));
    QCOMPARE(form()->txtValue->text(), QStringLiteral("gcc"));
    QVERIFY(!ApplicationProbe::changed(*app()));
    m_fixture->clickTab(2);
    QCOMPARE(m_fixture->describeTree(), (QStringList{
                                            "c1p0v0 SRC [x] +",
                                            "  c1p1v0 a.c",
                                            "  c1p2v0 b.c [x]",
                                        }));
}

// Variables have two levels only, so their values take the "p" place of the key: b.c, the second
// value of SRC, is c1p2v0. "OUT=" gives a variable without any value, and its line therefore has
// neither "+" nor "-".
void TestTreeView::variablesTabShowsOnlyVariables()
{
    m_fixture->newProject(Gcc, QStringLiteral("SRC=a.c,b.c|OPT=-O2|OUT="));
    m_fixture->clickTab(2);
    QCOMPARE(m_fixture->describeTree(), (QStringList{
                                            "c1p0v0 SRC [x] +",
                                            "  c1p1v0 a.c",
                                            "  c1p2v0 b.c [x]",
                                            "c2p0v0 OPT [x] +",
                                            "  c2p1v0 -O2 [x]",
                                            "c3p0v0 OUT [x]",
                                        }));
    // Without a parent index, rowCount counts the top level only: three variables, although the
    // tree shows six nodes.
    QCOMPARE(tree()->model()->rowCount(), 3);
}

// The list is changed without the tree being touched, then one Refresh has to bring every mark
// over. Parameters and compilers are ticked independently, but of one parameter's values only one
// is active, so ticking 2 unticks 0.
void TestTreeView::refreshShowsModelMarksAndExpansion()
{
    m_fixture->newProject(Gcc, QString());
    DataNodes *c = app()->Compilers();
    c->Item(1)->Childs()->Item(2)->SetActive(false);                   // -o
    c->Item(1)->Childs()->Item(1)->Childs()->Item(1)->SetActive(true); // 2, clears 0
    c->Item(1)->SetExpanded(false);
    c->Item(2)->SetActive(false);
    app()->Refresh();
    QCOMPARE(m_fixture->describeTree(), (QStringList{
                                            "c1p0v0 gcc [x] -",
                                            "  c1p1v0 -O [x] +",
                                            "    c1p1v1 2 [x]",
                                            "    c1p1v2 0",
                                            "  c1p2v0 -o +",
                                            "    c1p2v1 out [x]",
                                            "c2p0v0 ld +",
                                            "  c2p1v0 -L [x] +",
                                            "    c2p1v1 lib [x]",
                                            "c3p0v0 cd [x] +",
                                            "  c3p1v0 /tmp [x]",
                                        }));
    // Goes from row to key and back to the node. Getting the same object each time shows that
    // keys, rows and list agree, also for the rows inside the closed gcc branch.
    for (int i = 1; i <= tree()->nodeCount(); ++i) {
        DataNode *item = tree()->nodeAt(i);
        DataNode *node = modMain::DataNodeFromKey(ContentTree::keyOf(item));
        QCOMPARE(item, node);
        QCOMPARE(tree()->isNodeChecked(item), node->Active());
        QCOMPARE(tree()->nodeText(item), node->Text());
    }
}

// Refresh keeps the tree's rows; after each one the tree shows exactly what
// the model holds, however it was changed, and nothing was built anew.
void TestTreeView::repeatedRefreshFollowsModel()
{
    m_fixture->newProject(Gcc, QString());
    DataNodes *c = app()->Compilers();
    // The spies start after newProject, so the rows it inserts are not counted; from here on the
    // three counts have to stay at 0.
    QSignalSpy resets(tree()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(tree()->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(tree()->model(), &QAbstractItemModel::rowsInserted);
    // A failed QCOMPARE normally returns from the lambda only, so the rounds go on after it, but
    // the test is still reported as failed.
    auto verifyMirrorsModel = [&] {
        for (int i = 1; i <= tree()->nodeCount(); ++i) {
            DataNode *item = tree()->nodeAt(i);
            DataNode *node = modMain::DataNodeFromKey(ContentTree::keyOf(item));
            QCOMPARE(item, node);
            // Reads the model's roles directly instead of the tree's own helpers, so a wrong
            // answer from the model cannot be hidden by them.
            const QModelIndex index = tree()->indexOfNode(item);
            QCOMPARE(index.data(Qt::DisplayRole).toString(), node->Text());
            QCOMPARE(index.data(Qt::CheckStateRole).toInt() == Qt::Checked, node->Active());
        }
        QCOMPARE(resets.count() + removals.count() + insertions.count(), 0);
    };
    auto refresh = [&] { app()->Refresh(); };
    // Round 0 refreshes with nothing changed. The later rounds build on each other: ld.gold from
    // round 1 is ld again after round 3, while -o stays unticked and the value of cd stays empty
    // up to the final comparison.
    for (int round = 0; round < 4; ++round) {
        switch (round) {
        case 0:
            break;
        case 1:
            c->Item(2)->SetValue(QStringLiteral("ld.gold"));
            c->Item(1)->Childs()->Item(2)->SetActive(false);
            break;
        case 2:
            c->Item(1)->Childs()->Item(1)->Childs()->Item(1)->SetActive(true);
            c->Item(3)->Childs()->Item(1)->SetValue(QString());
            break;
        default:
            c->Item(2)->SetValue(QStringLiteral("ld"));
            break;
        }
        refresh();
        verifyMirrorsModel();
    }
    QCOMPARE(m_fixture->describeTree(), (QStringList{
                                            "c1p0v0 gcc [x] +",
                                            "  c1p1v0 -O [x] +",
                                            "    c1p1v1 2 [x]",
                                            "    c1p1v2 0",
                                            "  c1p2v0 -o +",
                                            "    c1p2v1 out [x]",
                                            "c2p0v0 ld [x] +",
                                            "  c2p1v0 -L [x] +",
                                            "    c2p1v1 lib [x]",
                                            "c3p0v0 cd [x] +",
                                            "  c3p1v0  [x]",
                                        }));
    // A node collapsed in the model is shown collapsed by the next rebuild,
    // and one opened again is shown open.
    c->Item(2)->SetExpanded(false);
    refresh();
    // Stays closed only because neither the selected node nor the last expanded one lies inside
    // ld; either would open the branch, as madeVisibleKeepsModelCollapsed shows.
    QVERIFY(!tree()->isNodeExpanded(tree()->nodeByKey(QStringLiteral("c2p0v0"))));
    c->Item(2)->SetExpanded(true);
    refresh();
    QVERIFY(tree()->isNodeExpanded(tree()->nodeByKey(QStringLiteral("c2p0v0"))));
}

void TestTreeView::madeVisibleKeepsModelCollapsed_data()
{
    // clang-format off
    QTest::addColumn<int>("remembered");    // index selected after the rebuild
    QTest::addColumn<int>("collapsed");     // compiler whose Expanded is false
    QTest::addColumn<bool>("shownExpanded"); // in the view after Refresh
    // A value inside the collapsed first compiler is selected: its branch opens.
    QTest::newRow("selected inside") << 3 << 1 << true;
    // Nothing inside is made visible: the branch stays closed.
    QTest::newRow("selected outside") << 8 << 1 << false;
    // The last compiler holds the last expanded node, which the rebuild
    // scrolls to: its branch opens although the model says collapsed.
    QTest::newRow("last expanded node inside") << 1 << 3 << true;
    // clang-format on
}

// Bringing a node into view opens the branches above it. That may change the view only: the
// compiler's own Expanded has to stay false and the project unchanged, whatever the tree shows.
void TestTreeView::madeVisibleKeepsModelCollapsed()
{
    QFETCH(int, remembered);
    QFETCH(int, collapsed);
    QFETCH(bool, shownExpanded);
    // In tree order the nodes are gcc 1, -O 2, its values 3 and 4, -o 5, out 6, ld 7, -L 8, lib 9,
    // as 10, -g 11 and its value 12. So index 3 lies inside the first compiler, and index 8 is the
    // parameter of the second.
    m_fixture->newProject(QStringLiteral("gcc:-O=2,0;-o=out|ld:-L=lib|as:-g=1"), QString());
    DataNode *compiler = app()->Compilers()->Item(collapsed);
    compiler->SetExpanded(false);
    // Sets the remembered index without a click, which would itself select the node and load it
    // before Refresh runs.
    ApplicationProbe::setSelectedIndex(*app(), 1, remembered);
    app()->Refresh();
    QCOMPARE(tree()->isNodeExpanded(tree()->nodeByKey(compiler->Key())), shownExpanded);
    QVERIFY(!compiler->Expanded());
    QCOMPARE(tree()->selectedNode(), tree()->nodeAt(remembered));
    QVERIFY(!ApplicationProbe::changed(*app()));
}

// Refresh opens and closes branches itself, and the tree reports that just as it reports a click
// by the user. Events therefore have to be off while it happens, and on again afterwards.
void TestTreeView::refreshKeepsEventsSuspended()
{
    m_fixture->newProject(Gcc, QString());
    DataNodes *c = app()->Compilers();
    c->Item(2)->SetExpanded(false);
    app()->Refresh();
    QVERIFY(!tree()->isNodeExpanded(c->Item(2)));
    // The model opens the branch again behind the tree's back: the next
    // Refresh expands it, and the tree raises Expand while events are off.
    c->Item(2)->SetExpanded(true);
    const QStringList before = m_fixture->describeTree();
    struct Seen
    {
        // Starts as true and can only be cleared, so it would also pass if no signal came at all.
        // The count of exactly one expansion rules that out.
        bool suspended = true;
        int expands = 0;
    } seen;
    // The lambda holds a local by reference while its context object, the test, lives longer. The
    // connection must be cut before the function ends, or a later expansion would write to a
    // variable that is gone.
    const QMetaObject::Connection watch = connect(tree(), &ContentTree::nodeExpand, this, [&] {
        ++seen.expands;
        seen.suspended &= !ApplicationProbe::eventsEnabled(*app());
    });
    // The marks did not change, so Refresh must not raise a single check signal.
    QSignalSpy checks(tree(), &ContentTree::nodeCheck);
    QSignalSpy resets(tree()->model(), &QAbstractItemModel::modelReset);
    app()->Refresh();
    disconnect(watch);
    QCOMPARE(seen.expands, 1);
    QVERIFY(seen.suspended);
    QCOMPARE(checks.count(), 0);
    QCOMPARE(resets.count(), 0);
    QVERIFY(tree()->isNodeExpanded(c->Item(2)));
    QVERIFY(c->Item(2)->Expanded());
    QStringList expected = before;
    expected[6] = QStringLiteral("c2p0v0 ld [x] +");
    QCOMPARE(m_fixture->describeTree(), expected);
    QCOMPARE(ApplicationProbe::eventsCounter(*app()), 0);
    QVERIFY(!ApplicationProbe::changed(*app()));
}

// Confirming an edit refreshes the tree, and the user should not lose their place in a long list
// by it.
void TestTreeView::okKeepsTopRow()
{
    QStringList compilers;
    // Forty compilers of three nodes each make 120 rows, enough for the view to scroll. The 20th
    // compiler is node 19 * 3 + 1 = 58.
    for (int i = 1; i <= 40; ++i)
        compilers << QStringLiteral("cc%1:-c=x").arg(i);
    m_fixture->newProject(compilers.join(QLatin1Char('|')), QString());
    DataNode *top = tree()->nodeByKey(QStringLiteral("c20p0v0"));
    tree()->scrollTo(tree()->indexOfNode(top), QAbstractItemView::PositionAtTop);
    // Makes sure that the scrolling took effect; otherwise the check of the top row at the end
    // would say nothing.
    QCOMPARE(tree()->firstShownIndex(), tree()->indexOf(top));
    // Edit a node further down in the view.
    DataNode *edited = tree()->nodeByKey(QStringLiteral("c21p1v0"));
    m_fixture->clickNode(edited);
    m_fixture->typeInValue(QStringLiteral("pp"));
    m_fixture->click(form()->cmdOK);
    // The typed text went behind the old value: "-c" and "pp" make "-cpp".
    QCOMPARE(app()->Compilers()->Item(21)->Childs()->Item(1)->Value(), QStringLiteral("-cpp"));
    QCOMPARE(ContentTree::keyOf(tree()->nodeAtPoint(QPoint(0, 0))), QStringLiteral("c20p0v0"));
    QCOMPARE(ContentTree::keyOf(tree()->selectedNode()), QStringLiteral("c21p1v0"));
}

// With no node to select, Refresh has nothing to load. The text put into the box beforehand shows
// that it is left alone rather than cleared, while the window title is set as usual.
void TestTreeView::refreshWithEmptyRootSelectsNothing()
{
    // No project yet: both roots are empty.
    form()->txtValue->setText(QStringLiteral("untouched"));
    app()->Refresh();
    QCOMPARE(tree()->nodeCount(), 0);
    QVERIFY(!tree()->selectedNode());
    QCOMPARE(form()->txtValue->text(), QStringLiteral("untouched"));
    QVERIFY(!form()->txtValue->isEnabled());
    QCOMPARE(form()->windowTitle(), QStringLiteral("New File - Kestrune " KESTRUNE_VERSION_STRING));
}

void TestTreeView::dataNodeFromKey_data()
{
    // clang-format off
    QTest::addColumn<int>("tab");
    // The numbers in a key are positions counted from 1, and 0 stands for a level that is not
    // used: c2p1v3 is the third value of the first parameter of the second compiler.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // "<none>": no node
    QTest::newRow("second compiler") << 1 << "c2p0v0" << "ld";
    QTest::newRow("parameter") << 1 << "c1p2v0" << "-o";
    QTest::newRow("third value") << 1 << "c2p1v3" << "L3";
    QTest::newRow("variable") << 2 << "c2p0v0" << "OPT";
    QTest::newRow("variable value") << 2 << "c1p2v0" << "b.c";
    QTest::newRow("same key, other tab") << 2 << "c1p1v0" << "a.c";
    QTest::newRow("beyond the list") << 1 << "c9p0v0" << "<none>";
    QTest::newRow("value beyond") << 1 << "c1p1v9" << "<none>";
    // clang-format on
}

// The lookup gets a key but no list, so the shown tab decides. c1p1v0 gives a.c on the Variables
// tab and would give -O on the Compilers tab.
void TestTreeView::dataNodeFromKey()
{
    QFETCH(int, tab);
    QFETCH(QString, key);
    QFETCH(QString, value);
    m_fixture->newProject(QStringLiteral("gcc:-O=2,0;-o=out|ld:-L=L1,L2,L3"),
                          QStringLiteral("SRC=a.c,b.c|OPT=-O2"));
    if (tab == 2)
        m_fixture->clickTab(2);
    DataNode *node = modMain::DataNodeFromKey(key);
    QCOMPARE(node ? node->Value() : QStringLiteral("<none>"), value);
    if (node)
        QCOMPARE(node->Key(), key);
}

// Each row moves a node one place within its own collection, past the end if need be. For the
// value row that collection is the two values of -x, so the compilers play no part.
void TestTreeView::nodeMoveWraps_data()
{
    // clang-format off
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QStringList>("order"); // values of the moved node's collection
    QTest::addColumn<QString>("selected");
    QTest::newRow("first up wraps to last") << "c1p0v0" << false << QStringList{"b", "c", "a"}
                                            << "c3p0v0";
    QTest::newRow("last down wraps to first") << "c3p0v0" << true << QStringList{"c", "a", "b"}
                                              << "c1p0v0";
    QTest::newRow("middle down") << "c2p0v0" << true << QStringList{"a", "c", "b"} << "c3p0v0";
    QTest::newRow("middle up") << "c2p0v0" << false << QStringList{"b", "a", "c"} << "c1p0v0";
    QTest::newRow("value up wraps") << "c1p1v1" << false << QStringList{"2", "1"} << "c1p1v2";
    // clang-format on
}

void TestTreeView::nodeMoveWraps()
{
    QFETCH(QString, start);
    QFETCH(bool, down);
    QFETCH(QStringList, order);
    QFETCH(QString, selected);
    m_fixture->newProject(QStringLiteral("a:-x=1,2|b|c"), QString());
    m_fixture->clickNode(start);
    // Fetched before the move and used after it: the same object moves to the new place. As its
    // key comes from its position, "a" moved up from c1p0v0 answers c3p0v0 afterwards.
    DataNode *moved = modMain::DataNodeFromKey(start);
    const QString value = moved->Value();
    QVERIFY(form()->udnMove->isEnabled());
    UpDownControl *udn = form()->udnMove;
    QTest::mouseClick(down ? udn->downButton() : udn->upButton(), Qt::LeftButton);
    QStringList values;
    for (const DataNodePtr &n : *moved->Parent())
        values << n->Value();
    QCOMPARE(values, order);
    QCOMPARE(moved->Key(), selected);
    QCOMPARE(ContentTree::keyOf(tree()->selectedNode()), selected);
    QCOMPARE(form()->txtValue->text(), value);
    // The remembered index has to move along with the node. When "a" wraps to the end it changes
    // from 1 to 3, since b and c have no children and take one row each.
    QCOMPARE(ApplicationProbe::selectedIndex(*app(), 1), tree()->indexOf(tree()->selectedNode()));
    QVERIFY(ApplicationProbe::changed(*app()));
    QCOMPARE(ApplicationProbe::eventsCounter(*app()), 0);
    QVERIFY(m_fixture->toolkit().calls().isEmpty()); // no range message
}

// With the selection cleared there is no node to move. The order must hold, and the project must
// not be marked as changed either.
void TestTreeView::nodeMoveWithoutSelectionChangesNothing()
{
    m_fixture->newProject(QStringLiteral("a|b|c"), QString());
    tree()->selectNode(nullptr);
    QVERIFY(!tree()->selectedNode());
    QTest::mouseClick(form()->udnMove->downButton(), Qt::LeftButton);
    QCOMPARE(app()->Compilers()->Item(1)->Value(), QStringLiteral("a"));
    QCOMPARE(app()->Compilers()->Item(3)->Value(), QStringLiteral("c"));
    QVERIFY(!ApplicationProbe::changed(*app()));
}

// Nodes added to the list on show appear in the tree at once, without a Refresh. Those added to
// the other list stay out of sight until its tab is shown.
void TestTreeView::addEventsFollowShownTabOnly()
{
    m_fixture->newProject(QStringLiteral("gcc:-O=2|ld"), QStringLiteral("SRC=a.c"));
    m_fixture->clickTab(2);
    const QStringList variables = m_fixture->describeTree();
    // Becomes the third compiler while the variables are shown. It appears with the change of tab
    // below, so the next one added gets the key c4p0v0.
    app()->Compilers()->Add(QStringLiteral("as"));
    QCOMPARE(m_fixture->describeTree(), variables);

    m_fixture->clickTab(1);
    app()->Compilers()->Add(QStringLiteral("as"));                    // a new root
    app()->Compilers()->Item(1)->Childs()->Add(QStringLiteral("-g")); // after -O
    app()->Compilers()->Item(2)->Childs()->Add(QStringLiteral("-L")); // first child
    app()->Variables()->Add(QStringLiteral("OPT"));                   // other tab
    DataNode *as = tree()->nodeByKey(QStringLiteral("c4p0v0"));
    QVERIFY(as);
    // An invalid parent index means a row at the top level, so the new compiler was not hung below
    // the last one.
    QVERIFY(!tree()->indexOfNode(as).parent().isValid());
    DataNode *g = tree()->nodeByKey(QStringLiteral("c1p2v0"));
    QVERIFY(g);
    QCOMPARE(ContentTree::previousSibling(g), tree()->nodeByKey(QStringLiteral("c1p1v0")));
    DataNode *L = tree()->nodeByKey(QStringLiteral("c2p1v0"));
    QVERIFY(L);
    QCOMPARE(tree()->indexOfNode(L).parent(),
             tree()->indexOfNode(tree()->nodeByKey(QStringLiteral("c2p0v0"))));
    QCOMPARE(tree()->nodeText(L), QStringLiteral("-L"));
    QCOMPARE(tree()->nodeCount(), 8); // 5 before, 3 added here; OPT is not shown
}

void TestTreeView::removeEventsTakeSubtrees()
{
    m_fixture->newProject(Gcc, QStringLiteral("SRC=a.c"));
    // Eleven nodes: gcc takes six with it, which leaves ld with two below it and cd with one.
    const int before = tree()->nodeCount();
    const QPointer<QAbstractItemModel> model = tree()->model();
    // Checks the model's signals and indexes while rows are removed and reports any inconsistency
    // as a failure of this test.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    app()->Compilers()->Item(1)->Delete(); // gcc with 2 parameters and 3 values
    QCOMPARE(tree()->nodeCount(), before - 6);
    // The rows follow the model: the first one is ld now, and its key, made
    // from its position, names it.
    QCOMPARE(tree()->nodeText(tree()->nodeAt(1)), QStringLiteral("ld"));
    QCOMPARE(ContentTree::keyOf(tree()->nodeAt(1)), QStringLiteral("c1p0v0"));
    QCOMPARE(tree()->model()->rowCount(), 2);
    // Variables' removals leave the shown compilers alone.
    app()->Variables()->Item(1)->Delete();
    QCOMPARE(tree()->nodeCount(), before - 6);
}

// Run with either tab shown, because the tree has to be emptied whichever list it holds at that
// moment.
void TestTreeView::quitEmptiesTreeThroughRemoveEvents_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("compilers shown") << 1;
    QTest::newRow("variables shown") << 2;
}

void TestTreeView::quitEmptiesTreeThroughRemoveEvents()
{
    QFETCH(int, tab);
    m_fixture->newProject(Gcc, QStringLiteral("SRC=a.c,b.c"));
    if (tab == 2)
        m_fixture->clickTab(2);
    QVERIFY(tree()->nodeCount() > 0);
    // The window outlives Quit for a moment and is deleted only when the event loop runs. The
    // QPointer allows looking at the emptied tree in between and turns null once the window is
    // gone, which the last check waits for.
    QPointer<frmMain> window = form();
    QVERIFY(app()->Quit());
    QVERIFY(!modMain::MainApplication());
    QVERIFY(window);
    QCOMPARE(window->tvwContent->nodeCount(), 0);
    QVERIFY(!window->tvwContent->selectedNode());
    QCOMPARE(window->tvwContent->model()->rowCount(), 0);
    // With the application gone there is no list to search, so the lookup has to answer null for a
    // key that was valid before.
    QVERIFY(!modMain::DataNodeFromKey(QStringLiteral("c1p0v0")));
    QTRY_VERIFY(window.isNull());
}

// Supplies main with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestTreeView)
#include "test_treeview.moc"
