/*
 * Each case builds a small project from a shape string, clicks a node by its key, drives the value
 * box or a button, and then compares the box, the tree, the model and the application's own state.
 * Slots ending in _data feed rows to the slot of the same name. Typed text lives in the box alone,
 * as a pending edit, until Ok or Enter writes it to the model; Cancel, Esc or loading another node
 * throws it away. Keys are positions, so after New or Remove the same key can name a different
 * entry.
 */
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "dropdata.h"
#include "mainwindowtestcase.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <memory>

// The node editor on the real window: loading, Ok, Cancel, New, Remove, the
// arrow keys and drops onto the value box.
class TestEditor : public MainWindowTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs init and cleanup around each data row, not once per slot, so no row inherits the
    // project, selection or pending edit of the row before.
    void init();
    void cleanup();
    void okStoresTypedText_data();
    void okStoresTypedText();
    void cancelRestoresStoredValue_data();
    void cancelRestoresStoredValue();
    void enterAndEscapeActWhileEnabled();
    void otherNodeDropsTypedText();
    void newCopiesPerNodeType_data();
    void newCopiesPerNodeType();
    void removeSelectsByRule_data();
    void removeSelectsByRule();
    void removeDisabledForOnlyChild_data();
    void removeDisabledForOnlyChild();
    void arrowKeys_data();
    void arrowKeys();
    void arrowKeyIntoCollapsedBranch();
    void drops_data();
    void drops();
    void dropWithoutCopyIsRefused();
    void suspensionNests();

private:
    // Worked out afresh at each call, because a key follows the position: after c1p0v0 is removed
    // from a|b|c, entry b answers to c1p0v0.
    QString selectedKey() const { return ContentTree::keyOf(tree()->selectedNode()); }
    void openProject(int tab);
};

namespace {
// In a shape, | separates compilers, a colon starts the parameters, ; separates them, = starts the
// values and a comma separates those. The tree rows here are c1p0v0 gcc, c1p1v0 -O, c1p1v1 2,
// c1p1v2 0, c1p2v0 -o, c1p2v1 out, c2p0v0 ld, c2p1v0 -L and c2p1v1 lib. Counting starts at 1, and
// a 0 means that level is not reached.
const QString Compilers = QStringLiteral("gcc:-O=2,0;-o=out|ld:-L=lib");
// Variables have two levels, so their values use the p number and v stays 0: b.c is c1p2v0 and -O2
// is c2p1v0.
const QString Variables = QStringLiteral("SRC=a.c,b.c|OPT=-O2");
} // namespace

void TestEditor::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestEditor::cleanup()
{
    // The count belongs to the fixture, so it has to be read before the reset destroys it.
    // Checking here covers every row of every test without a line in each of them.
    QCOMPARE(m_fixture->toolkit().unexpectedCalls(), 0);
    m_fixture.reset();
}

void TestEditor::openProject(int tab)
{
    m_fixture->newProject(Compilers, Variables);
    // A new project is expected to show tab 1, so only the variables need a click. The tab must be
    // showing before a node is clicked or looked up by key.
    if (tab == 2)
        m_fixture->clickTab(2);
}

// The node types, one row each: the tab that shows them and a key.
static void nodeTypeRows()
{
    // A key means something only together with its tab: c1p2v0 is the parameter -o on tab 1 but
    // the value b.c on tab 2. That is why both travel in one row.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("key");
    QTest::newRow("compiler") << 1 << "c2p0v0";
    QTest::newRow("parameter") << 1 << "c1p2v0";
    QTest::newRow("parameter value") << 1 << "c1p1v2";
    QTest::newRow("variable") << 2 << "c2p0v0";
    QTest::newRow("variable value") << 2 << "c1p2v0";
}

void TestEditor::okStoresTypedText_data()
{
    nodeTypeRows();
}

void TestEditor::okStoresTypedText()
{
    QFETCH(int, tab);
    QFETCH(QString, key);
    openProject(tab);
    m_fixture->clickNode(key);
    // This pointer is used again after Ok, which works because Ok changes the value inside the
    // existing node and does not replace the node.
    DataNode *node = modMain::DataNodeFromKey(key);
    const QString stored = node->Value();
    QCOMPARE(form()->txtValue->text(), stored);
    QVERIFY(!form()->cmdOK->isEnabled());

    // The text goes in at the end of what the box holds, so the parameter row turns -o into -o-x.
    // The comparisons below rely on that.
    m_fixture->typeInValue(QStringLiteral("-x"));
    QVERIFY(ApplicationProbe::editPending(*app()));
    QVERIFY(form()->cmdOK->isEnabled());
    QVERIFY(form()->cmdCancel->isEnabled());
    QCOMPARE(node->Value(), stored); // nothing reaches the model yet
    QVERIFY(!ApplicationProbe::changed(*app()));

    m_fixture->click(form()->cmdOK);
    QCOMPARE(node->Value(), stored + QStringLiteral("-x"));
    QCOMPARE(tree()->nodeText(tree()->nodeByKey(key)), stored + QStringLiteral("-x"));
    QCOMPARE(selectedKey(), key);
    QCOMPARE(form()->txtValue->text(), stored + QStringLiteral("-x"));
    QVERIFY(!form()->cmdOK->isEnabled());
    QVERIFY(!form()->cmdCancel->isEnabled());
    QVERIFY(!ApplicationProbe::editPending(*app()));
    QVERIFY(ApplicationProbe::changed(*app()));
    // Back at 0, the counter shows that each suspension of events during the load and the Ok has
    // been ended. A leftover one would make later typing go unnoticed.
    QCOMPARE(ApplicationProbe::eventsCounter(*app()), 0);

    // An empty value is stored as it is and shown as a blank label.
    m_fixture->clickNode(key);
    form()->txtValue->selectAll();
    QTest::keyClick(form()->txtValue, Qt::Key_Delete);
    m_fixture->click(form()->cmdOK);
    // QString() is null, but QCOMPARE treats null and empty strings as equal, so this holds for
    // either.
    QCOMPARE(node->Value(), QString());
    // The tree label is 64 spaces while the model holds nothing, so for an empty entry the label
    // can't be read back as the value.
    QCOMPARE(tree()->nodeText(tree()->nodeByKey(key)), QString(64, QLatin1Char(' ')));
}

void TestEditor::cancelRestoresStoredValue_data()
{
    nodeTypeRows();
}

void TestEditor::cancelRestoresStoredValue()
{
    QFETCH(int, tab);
    QFETCH(QString, key);
    openProject(tab);
    m_fixture->clickNode(key);
    const QString stored = modMain::DataNodeFromKey(key)->Value();
    // Typing first is what gives Cancel something to undo; both buttons are disabled again once
    // the stored text is back.
    m_fixture->typeInValue(QStringLiteral("zz"));
    m_fixture->click(form()->cmdCancel);
    QCOMPARE(form()->txtValue->text(), stored);
    QCOMPARE(modMain::DataNodeFromKey(key)->Value(), stored);
    QVERIFY(!form()->cmdOK->isEnabled());
    QVERIFY(!form()->cmdCancel->isEnabled());
    QVERIFY(!ApplicationProbe::editPending(*app()));
    QVERIFY(!ApplicationProbe::changed(*app()));
    QCOMPARE(selectedKey(), key);
}

void TestEditor::enterAndEscapeActWhileEnabled()
{
    openProject(1);
    m_fixture->clickNode(QStringLiteral("c1p1v0"));
    // Nothing to confirm: Enter and Esc do nothing.
    QTest::keyClick(form()->txtValue, Qt::Key_Return);
    QTest::keyClick(form()->txtValue, Qt::Key_Escape);
    QVERIFY(!ApplicationProbe::changed(*app()));

    // Enter does what Ok does: -O plus 3 is stored as -O3. That becomes the value Esc returns to
    // below, when -O3x is given up.
    m_fixture->typeInValue(QStringLiteral("3"));
    QTest::keyClick(form()->txtValue, Qt::Key_Return);
    QCOMPARE(app()->Compilers()->Item(1)->Childs()->Item(1)->Value(), QStringLiteral("-O3"));
    QVERIFY(ApplicationProbe::changed(*app()));
    QVERIFY(!form()->cmdOK->isEnabled());

    m_fixture->typeInValue(QStringLiteral("x"));
    QTest::keyClick(form()->txtValue, Qt::Key_Escape);
    QCOMPARE(form()->txtValue->text(), QStringLiteral("-O3"));
    QVERIFY(!form()->cmdCancel->isEnabled());

    // The keypad's Enter counts too, and so do the keys with the tree focused.
    m_fixture->typeInValue(QStringLiteral("y"));
    QTest::keyClick(form()->txtValue, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(app()->Compilers()->Item(1)->Childs()->Item(1)->Value(), QStringLiteral("-O3y"));
    m_fixture->typeInValue(QStringLiteral("z"));
    // Moving the focus must not end the edit by itself. The z is still pending here, and the Esc
    // sent to the tree is what drops it.
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_Escape);
    QCOMPARE(form()->txtValue->text(), QStringLiteral("-O3y"));
    QVERIFY(!ApplicationProbe::editPending(*app()));
}

void TestEditor::otherNodeDropsTypedText()
{
    openProject(1);
    m_fixture->clickNode(QStringLiteral("c1p1v0"));
    m_fixture->typeInValue(QStringLiteral("lost"));
    m_fixture->clickNode(QStringLiteral("c2p0v0"));
    QCOMPARE(form()->txtValue->text(), QStringLiteral("ld"));
    QVERIFY(!ApplicationProbe::editPending(*app()));
    QVERIFY(!form()->cmdOK->isEnabled());
    QCOMPARE(app()->Compilers()->Item(1)->Childs()->Item(1)->Value(), QStringLiteral("-O"));
    QVERIFY(!ApplicationProbe::changed(*app()));
    // The application remembers a selected row for each tab. It must follow the tree's selection
    // here, as a stale index would point at the node whose edit was dropped.
    QCOMPARE(ApplicationProbe::selectedIndex(*app(), 1), tree()->indexOf(tree()->selectedNode()));
}

void TestEditor::newCopiesPerNodeType_data()
{
    // clang-format off
    QTest::addColumn<int>("tab");
    // Each expected line is indented by depth and gives the key, the value and the marks. In these
    // rows + stands on nodes that have children, and [x] can be missing on values.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("value");
    // The copy lands directly after its original and takes its value but not its children. The new
    // gcc gets one blank parameter holding ${FILE1} in place of -O and -o, and ld moves from c2 to
    // c3.
    QTest::newRow("compiler") << 1 << "c1p0v0"
                              << QStringList{"c1p0v0 gcc [x] +",
                                             "  c1p1v0 -O [x] +",
                                             "    c1p1v1 2",
                                             "    c1p1v2 0 [x]",
                                             "  c1p2v0 -o [x] +",
                                             "    c1p2v1 out [x]",
                                             "c2p0v0 gcc [x] +",
                                             "  c2p1v0  [x] +",
                                             "    c2p1v1 ${FILE1} [x]",
                                             "c3p0v0 ld [x] +",
                                             "  c3p1v0 -L [x] +",
                                             "    c3p1v1 lib [x]"}
                              << "c2p0v0" << "gcc";
    // A copied parameter starts with a single blank value, not with 2 and 0, and pushes -o from
    // c1p2 to c1p3.
    QTest::newRow("parameter") << 1 << "c1p1v0"
                               << QStringList{"c1p0v0 gcc [x] +",
                                              "  c1p1v0 -O [x] +",
                                              "    c1p1v1 2",
                                              "    c1p1v2 0 [x]",
                                              "  c1p2v0 -O [x] +",
                                              "    c1p2v1  [x]",
                                              "  c1p3v0 -o [x] +",
                                              "    c1p3v1 out [x]",
                                              "c2p0v0 ld [x] +",
                                              "  c2p1v0 -L [x] +",
                                              "    c2p1v1 lib [x]"}
                               << "c1p2v0" << "-O";
    // A value has no children to fill in. The copy of 2 takes the [x] and 0 loses it, so one value
    // under -O carries the mark, as before.
    QTest::newRow("parameter value") << 1 << "c1p1v1"
                                     << QStringList{"c1p0v0 gcc [x] +",
                                                    "  c1p1v0 -O [x] +",
                                                    "    c1p1v1 2",
                                                    "    c1p1v2 2 [x]",
                                                    "    c1p1v3 0",
                                                    "  c1p2v0 -o [x] +",
                                                    "    c1p2v1 out [x]",
                                                    "c2p0v0 ld [x] +",
                                                    "  c2p1v0 -L [x] +",
                                                    "    c2p1v1 lib [x]"}
                                     << "c1p1v2" << "2";
    // The same rule one level shorter: the second SRC gets one blank value instead of a.c and b.c.
    QTest::newRow("variable") << 2 << "c1p0v0"
                              << QStringList{"c1p0v0 SRC [x] +",
                                             "  c1p1v0 a.c",
                                             "  c1p2v0 b.c [x]",
                                             "c2p0v0 SRC [x] +",
                                             "  c2p1v0  [x]",
                                             "c3p0v0 OPT [x] +",
                                             "  c3p1v0 -O2 [x]"}
                              << "c2p0v0" << "SRC";
    // The mark moves here too: b.c has the [x] in the row above, and the new a.c has it after the
    // copy.
    QTest::newRow("variable value") << 2 << "c1p1v0"
                                    << QStringList{"c1p0v0 SRC [x] +",
                                                   "  c1p1v0 a.c",
                                                   "  c1p2v0 a.c [x]",
                                                   "  c1p3v0 b.c",
                                                   "c2p0v0 OPT [x] +",
                                                   "  c2p1v0 -O2 [x]"}
                                    << "c1p2v0" << "a.c";
    // clang-format on
}

void TestEditor::newCopiesPerNodeType()
{
    QFETCH(int, tab);
    QFETCH(QString, key);
    QFETCH(QStringList, tree);
    QFETCH(QString, selected);
    QFETCH(QString, value);
    openProject(tab);
    m_fixture->clickNode(key);
    m_fixture->click(form()->cmdNew);
    QCOMPARE(m_fixture->describeTree(), tree);
    QCOMPARE(selectedKey(), selected);
    QCOMPARE(form()->txtValue->text(), value);
    // QFETCH has made a local called tree that hides the accessor of that name, hence this-> in
    // front of the calls.
    QCOMPARE(ApplicationProbe::selectedIndex(*app(), tab),
             this->tree()->indexOf(this->tree()->selectedNode()));
    QVERIFY(ApplicationProbe::changed(*app()));
    QVERIFY(form()->cmdRemove->isEnabled()); // the copy has a sibling: its original
    QCOMPARE(ApplicationProbe::eventsCounter(*app()), 0);
}

void TestEditor::removeSelectsByRule_data()
{
    // clang-format off
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("left");  // values in the removed node's collection
    QTest::addColumn<QString>("selected");  // key selected after the rebuild
    // The tree selects the next sibling of a removed node, else the
    // previous one; the rule then picks the index to select after the rebuild.
    QTest::newRow("first of three") << "a|b|c" << "c1p0v0" << QStringList{"b", "c"} << "c1p0v0";
    // These rows all fit one rule: take the row of the neighbour the tree selected and go one up,
    // but not above row 1. Removing b makes c the neighbour in row 2, so row 1 is selected;
    // removing a puts b in row 1, which stays.
    QTest::newRow("middle of three") << "a|b|c" << "c2p0v0" << QStringList{"a", "c"} << "c1p0v0";
    QTest::newRow("last of three") << "a|b|c" << "c3p0v0" << QStringList{"a", "b"} << "c1p0v0";
    // With four entries the result is not always the first one: removing c leaves d in row 3, so
    // row 2 is selected, which is b.
    QTest::newRow("second of four") << "a|b|c|d" << "c2p0v0" << QStringList{"a", "c", "d"}
                                    << "c1p0v0";
    QTest::newRow("third of four") << "a|b|c|d" << "c3p0v0" << QStringList{"a", "b", "d"}
                                   << "c2p0v0";
    // Rows are counted across all levels. With 2 gone, 0 is in row 3 after gcc and -O, so row 2,
    // the parameter, is selected.
    QTest::newRow("first of two values") << "gcc:-O=2,0" << "c1p1v1" << QStringList{"0"}
                                         << "c1p1v0";
    QTest::newRow("last of two values") << "gcc:-O=2,0" << "c1p1v2" << QStringList{"2"}
                                        << "c1p1v0";
    // Removing -O takes its two values along. The next sibling -o moves up to row 2, and one row
    // above it is gcc.
    QTest::newRow("parameter with values") << "gcc:-O=2,0;-o=out|ld" << "c1p1v0"
                                           << QStringList{"-o"} << "c1p0v0";
    QTest::newRow("compiler with subtree") << "gcc:-O=2,0;-o=out|ld:-L=lib" << "c1p0v0"
                                           << QStringList{"ld"} << "c1p0v0";
    // clang-format on
}

void TestEditor::removeSelectsByRule()
{
    QFETCH(QString, shape);
    QFETCH(QString, key);
    QFETCH(QStringList, left);
    QFETCH(QString, selected);
    m_fixture->newProject(shape, Variables);
    m_fixture->clickNode(key);
    // The collection must be fetched before the click. Afterwards the node is gone and its key may
    // name the sibling that moved into its place.
    DataNodes *collection = modMain::DataNodeFromKey(key)->Parent();
    QVERIFY(form()->cmdRemove->isEnabled());
    m_fixture->click(form()->cmdRemove);
    QStringList values;
    for (const DataNodePtr &n : *collection)
        values << n->Value();
    QCOMPARE(values, left);
    QCOMPARE(selectedKey(), selected);
    QCOMPARE(form()->txtValue->text(), modMain::DataNodeFromKey(selected)->Value());
    QVERIFY(ApplicationProbe::changed(*app()));
    // Every model node has its tree node again, and nothing else is left.
    int nodes = 0;
    // Adds one for each compiler and one plus the value count for each parameter. For ld:-L=lib
    // that is 1 + (1 + 1) = 3, so a tree node left over from the removed branch would show up as a
    // higher count.
    for (const DataNodePtr &c : *app()->Compilers()) {
        ++nodes;
        for (const DataNodePtr &p : *c->Childs())
            nodes += 1 + p->Childs()->Count();
    }
    QCOMPARE(tree()->nodeCount(), nodes);
}

void TestEditor::removeDisabledForOnlyChild_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("only compiler") << "c1p0v0" << false;
    QTest::newRow("only parameter") << "c1p1v0" << false;
    QTest::newRow("only value") << "c1p1v1" << false;
}

void TestEditor::removeDisabledForOnlyChild()
{
    QFETCH(QString, key);
    QFETCH(bool, enabled);
    m_fixture->newProject(QStringLiteral("gcc:-O=2"), Variables);
    m_fixture->clickNode(key);
    QCOMPARE(form()->cmdRemove->isEnabled(), enabled);
    QCOMPARE(form()->udnMove->isEnabled(), enabled);
    // A sibling enables both as soon as the node is loaded again.
    m_fixture->click(form()->cmdNew);
    // New has selected the copy, so the original is clicked to load it again. Its key still fits,
    // since the copy was inserted after it.
    m_fixture->clickNode(key);
    QVERIFY(form()->cmdRemove->isEnabled());
    QVERIFY(form()->udnMove->isEnabled());
}

void TestEditor::arrowKeys_data()
{
    // clang-format off
    // Node order: c1p0v0 a, c1p1v0 -x, c1p1v1 1, c2p0v0 b.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("swallowed");
    QTest::newRow("down") << "c1p0v0" << int(Qt::Key_Down) << 0 << "c1p1v0" << true;
    QTest::newRow("down into value") << "c1p1v0" << int(Qt::Key_Down) << 0 << "c1p1v1" << true;
    // Up goes to the row above, whatever its level: above b lies the value 1, two levels deeper,
    // not the sibling a.
    QTest::newRow("up") << "c2p0v0" << int(Qt::Key_Up) << 0 << "c1p1v1" << true;
    // On macOS Qt sets KeypadModifier on the ordinary arrow keys, so this flag must not count as a
    // modifier that blocks the move.
    QTest::newRow("down with keypad flag")
        << "c1p0v0" << int(Qt::Key_Down) << int(Qt::KeypadModifier) << "c1p1v0" << true;
    // At either end the selection stays and does not wrap round, but the key is still swallowed.
    QTest::newRow("down at last") << "c2p0v0" << int(Qt::Key_Down) << 0 << "c2p0v0" << true;
    QTest::newRow("up at first") << "c1p0v0" << int(Qt::Key_Up) << 0 << "c1p0v0" << true;
    QTest::newRow("shift down") << "c1p0v0" << int(Qt::Key_Down) << int(Qt::ShiftModifier)
                                << "c1p0v0" << false;
    // Ctrl+Up alone moves the entry (Edit > Move up), wherever the focus is.
    QTest::newRow("ctrl shift up") << "c2p0v0" << int(Qt::Key_Up)
                                   << int(Qt::ControlModifier | Qt::ShiftModifier)
                                   << "c2p0v0" << false;
    QTest::newRow("alt down") << "c1p0v0" << int(Qt::Key_Down) << int(Qt::AltModifier)
                              << "c1p0v0" << false;
    QTest::newRow("other key") << "c1p0v0" << int(Qt::Key_Home) << 0 << "c1p0v0" << false;
    // clang-format on
}

void TestEditor::arrowKeys()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, selected);
    QFETCH(bool, swallowed);
    m_fixture->newProject(QStringLiteral("a:-x=1|b"), Variables);
    m_fixture->clickNode(start);
    form()->txtValue->setFocus();
    // Both one-character texts, a and b, end at position 1. A caret still there afterwards was not
    // moved by the key, while Home has to bring it to 0.
    form()->txtValue->setCursorPosition(1);
    // Whether the box gets the key: it would take Home (caret to 0) itself.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // The event is built by hand because its accepted state is read after delivery, which
    // QTest::keyClick does not hand back.
    QApplication::sendEvent(form()->txtValue, &press);
    QCOMPARE(selectedKey(), selected);
    QCOMPARE(form()->txtValue->text(), modMain::DataNodeFromKey(selected)->Value());
    QCOMPARE(ApplicationProbe::selectedIndex(*app(), 1), tree()->indexOf(tree()->selectedNode()));
    if (swallowed) {
        QVERIFY(press.isAccepted());
        if (selected == start)
            QCOMPARE(form()->txtValue->cursorPosition(), 1);
    } else if (key == Qt::Key_Home) {
        QCOMPARE(form()->txtValue->cursorPosition(), 0);
    }
    QVERIFY(!ApplicationProbe::editPending(*app()));
    QVERIFY(!ApplicationProbe::changed(*app()));
}

void TestEditor::arrowKeyIntoCollapsedBranch()
{
    // The last expanded node lies in b, so the rebuild leaves a closed.
    m_fixture->newProject(QStringLiteral("a:-x=1|b:-y=2"), Variables);
    DataNode *a = app()->Compilers()->Item(1);
    a->SetExpanded(false);
    // The rebuild takes the open or closed state from the model, so the flag has to be set before
    // it.
    app()->Refresh();
    QVERIFY(!tree()->isNodeExpanded(tree()->nodeAt(1)));
    m_fixture->clickNode(QStringLiteral("c1p0v0"));
    // Down enters the closed branch and selects the child -x. It does not skip to b, although b is
    // the next row on display.
    QTest::keyClick(form()->txtValue, Qt::Key_Down);
    QCOMPARE(selectedKey(), QStringLiteral("c1p1v0"));
    // Shown open, still closed in the model.
    QVERIFY(tree()->isNodeExpanded(tree()->nodeAt(1)));
    QVERIFY(!a->Expanded());
}

void TestEditor::drops_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("text");       // null: no text flavour
    // The box holds -Owxyz and position 3 lies just behind the w. Replacing xy with 2 gives -Ow2z;
    // inserting 2 there without a selection gives -Ow2xyz.
    QTest::addColumn<bool>("selected");      // "xy" selected, else the caret before it
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("result");     // box "-Owxyz"
    const QStringList two{QStringLiteral("file:///home/u/my%20src/main.c"),
                          QStringLiteral("file:///home/u/util.c")};
    QTest::newRow("text replaces selection") << QStringList() << "2" << true << true << "-Ow2z";
    QTest::newRow("text at the caret") << QStringList() << "2" << false << true << "-Ow2xyz";
    QTest::newRow("two files") << two << QString() << true << true << "-Ow/home/u/my src/main.cz";
    // File managers offer the same files as text too. The URLs must win, or the raw list with its
    // line breaks would land in the box.
    QTest::newRow("two files from a file manager")
        << two << "file:///home/u/my%20src/main.c\r\nfile:///home/u/util.c\r\n" << true << true
        << "-Ow/home/u/my src/main.cz";
    // Not glued onto the old value at the caret.
    QTest::newRow("file, nothing selected")
        << QStringList{QStringLiteral("file:///home/u/main.c")} << QString() << false << true
        << "/home/u/main.c";
    // What is left to offer is the unknown type added in drops(), so the drag is refused and the
    // text stays as it was.
    QTest::newRow("something else") << QStringList() << QString() << true << false << "-Owxyz";
    // clang-format on
}

void TestEditor::drops()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(bool, selected);
    QFETCH(bool, accepted);
    QFETCH(QString, result);
    openProject(1);
    m_fixture->clickNode(QStringLiteral("c1p1v0"));
    ValueBox *box = form()->txtValue;
    // Set as a load does, so that nothing is pending before the drop.
    ApplicationProbe::enableEvents(*app(), false);
    box->setText(QStringLiteral("-Owxyz"));
    ApplicationProbe::enableEvents(*app(), true);
    // This has to follow setText, which drops any selection and moves the caret to the end.
    if (selected)
        box->setSelection(3, 2);
    else
        box->setCursorPosition(3);
    QVERIFY(!ApplicationProbe::editPending(*app()));

    QMimeData data;
    // Present in each row, so that an unknown type beside a usable one must not get in the way of
    // the drop.
    data.setData(QStringLiteral("application/x-unknown"), QByteArray("raw"));
    addDropOffers(data, urls, text);
    const QPoint pos = box->rect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    // The source offers both copy and move. The box must settle on copy, because a source may
    // delete its data once a move is reported.
    if (accepted)
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
    // A real drag arrives as enter, move and drop, and each event carries its own answer, so all
    // three are sent and checked.
    QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QCOMPARE(move.isAccepted(), accepted);
    QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    QCOMPARE(box->text(), result);
    // A drop is an ordinary change: it makes the edit pending.
    QCOMPARE(ApplicationProbe::editPending(*app()), accepted);
    QCOMPARE(form()->cmdOK->isEnabled(), accepted);
}

void TestEditor::dropWithoutCopyIsRefused()
{
    openProject(1);
    m_fixture->clickNode(QStringLiteral("c1p1v0"));
    ValueBox *box = form()->txtValue;
    QMimeData data;
    data.setText(QStringLiteral("text"));
    // Only a move is offered. The text itself would be usable, so the missing copy action is the
    // sole ground for refusal.
    QDragEnterEvent enter(box->rect().center(), Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(box->rect().center(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(box->text(), QStringLiteral("-O"));
}

void TestEditor::suspensionNests()
{
    openProject(1);
    m_fixture->clickNode(QStringLiteral("c1p1v0"));
    // Each false takes the counter down by one and each true brings it up by one: 0, -1, -2, then
    // -1 after the first true. Events are on only at 0.
    ApplicationProbe::enableEvents(*app(), false);
    ApplicationProbe::enableEvents(*app(), false);
    m_fixture->typeInValue(QStringLiteral("a"));
    ApplicationProbe::enableEvents(*app(), true);
    QVERIFY(!ApplicationProbe::eventsEnabled(*app()));
    // The counter is still at -1, so this typing reaches the box but starts no edit, and Ok stays
    // disabled.
    m_fixture->typeInValue(QStringLiteral("b"));
    QVERIFY(!ApplicationProbe::editPending(*app()));
    QVERIFY(!form()->cmdOK->isEnabled());
    ApplicationProbe::enableEvents(*app(), true);
    QCOMPARE(ApplicationProbe::eventsCounter(*app()), 0);
    m_fixture->typeInValue(QStringLiteral("c"));
    QVERIFY(ApplicationProbe::editPending(*app()));
    QVERIFY(form()->cmdOK->isEnabled());
    // A rebuild while suspended leaves the counter where it found it.
    ApplicationProbe::enableEvents(*app(), false);
    // Refresh may suspend and resume events itself, but has to do so in pairs. Ending at 0 would
    // switch events on under a caller that still wants them off.
    app()->Refresh();
    QCOMPARE(ApplicationProbe::eventsCounter(*app()), -1);
    ApplicationProbe::enableEvents(*app(), true);
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after it
// for the slots to be found and linked.
QTEST_MAIN(TestEditor)
#include "test_editor.moc"
