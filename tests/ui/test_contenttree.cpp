/*
 * Drives a ContentTree in a real, shown window and compares three sides: the nodes, the model's
 * answers and the view's state. Before each test init builds an empty root, the window, the tree
 * and a model tester; a test then fills the root, hands it to the tree with showRoot, and changes
 * nodes or sends mouse and key events. Signal spies are set up after that preparation, so they
 * count just the step under test. Node indexes and Item() count from 1 and model rows from 0, and
 * both numberings appear side by side. cleanup takes the view down before the nodes.
 */
#include "app/content/contentmodel.h"
#include "app/content/contenttree.h"
#include "checkindicator.h"
#include "core/model/datanodes.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

// The tree on its own, over a root of nodes: the model's answers, every
// change of the nodes reaching the view as it happens (checked by
// QAbstractItemModelTester), the index order, and which user actions
// raise the tree's signals.
class TestContentTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void modelAnswersFromNodes();
    void indexOrderIsParentBeforeChildren();
    void changesReachViewOneByOne_data();
    void changesReachViewOneByOne();
    void takingItemsOverInsertsThemOnce();
    void clickOnBoxAsksButChangesNothing();
    void markFollowsHandlerAndSpaceTicks();
    void marksSetByCodeRaiseNoNodeCheck();
    void textSetByCodeRepaintsThatRow();
    void branchClicksRaiseCollapseAndExpand();
    void keyboardMoveRaisesNodeClick();
    void siblingsAtTheEnds();
    void firstShownFollowsScrolling();
    void lastExpandedIndex();
    void showExpandedStatesFollowsModel();
    void showExpandedStatesOfShownProject_data();
    void showExpandedStatesOfShownProject();
    void destroyedRootLeavesEmptyTree();
    void uncheckedRowIsToldCheckable();

private:
    // gcc (-O: 2, 0), ld (-L: lib), cd: eight nodes in index order.
    void fillSample();
    // The nodes below the root as lines "text [x]" with two blanks per
    // level, read through the model, and the same read from the nodes.
    QStringList shownByModel() const;
    QStringList heldByNodes() const;
    // Both points are in viewport coordinates, ready to be passed to a mouse click on the
    // viewport.
    QPoint checkBoxCenter(const DataNode *node) const;
    QPoint branchArrow(const DataNode *node) const;

    // Owned here and not by the tree, which is given a plain pointer in showRoot.
    std::unique_ptr<DataNodes> m_root;
    // Parent of m_tree and m_tester, so deleting it deletes both; those two pointers must not be
    // deleted on their own.
    QWidget *m_window = nullptr;
    ContentTree *m_tree = nullptr;
    QAbstractItemModelTester *m_tester = nullptr;
};

void TestContentTree::init()
{
    m_root = std::make_unique<DataNodes>();
    m_root->SetDataNodesType(dnsCompilers);
    m_window = new QWidget;
    m_window->resize(300, 200);
    m_tree = new ContentTree(m_window);
    m_tree->setGeometry(0, 0, 300, 200);
    // QtTest mode turns a broken model rule into a failure of the running test. The tester is
    // attached while the model is still empty, so it watches the first showRoot as well.
    m_tester = new QAbstractItemModelTester(
        m_tree->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_window);
    m_window->show();
    // Clicks and row rectangles depend on a window that is really on screen, so the test starts
    // after it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestContentTree::cleanup()
{
    // Takes the tree and the tester along as children. The nodes are destroyed last, so that the
    // view does not outlive them here; destroyedRootLeavesEmptyTree tests the opposite order.
    delete m_window;
    m_window = nullptr;
    m_tree = nullptr;
    m_tester = nullptr;
    m_root.reset();
}

// Many tests address these nodes by index: gcc 1, -O 2, "2" 3, "0" 4, ld 5, -L 6, lib 7, cd 8.
// Adding or reordering a node here shifts the numbers they pass to nodeAt.
void TestContentTree::fillSample()
{
    DataNode *gcc = m_root->Add(QStringLiteral("gcc"));
    DataNode *o = gcc->Childs()->Add(QStringLiteral("-O"));
    o->Childs()->Add(QStringLiteral("2"));
    // A new value starts ticked and unticks its siblings, so after this line "0" is ticked and "2"
    // is not.
    o->Childs()->Add(QStringLiteral("0"));
    DataNode *ld = m_root->Add(QStringLiteral("ld"));
    // Unticks ld alone. Its children added below stay ticked, which shows that marks do not pass
    // down.
    ld->SetActive(false);
    DataNode *l = ld->Childs()->Add(QStringLiteral("-L"));
    l->Childs()->Add(QStringLiteral("lib"));
    m_root->Add(QStringLiteral("cd"));
    // The tree gets the root after it is filled, so the sample arrives in the view in one go and
    // leaves it collapsed.
    m_tree->showRoot(m_root.get());
}

QStringList TestContentTree::shownByModel() const
{
    QStringList lines;
    const QAbstractItemModel *model = m_tree->model();
    // A std::function, because a lambda held in an auto variable cannot call itself by name.
    const std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent,
                                                                   int depth) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            QString line = QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
            // A row with no check state at all also yields 0, which is Unchecked, and gives the
            // same line as an unticked row. modelAnswersFromNodes therefore tests the check box
            // flag separately.
            if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
                line += QStringLiteral(" [x]");
            lines << line;
            walk(index, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return lines;
}

// Builds the same lines without going through the tree, so that it can serve as an independent
// answer to shownByModel. The line format must stay equal in both.
QStringList TestContentTree::heldByNodes() const
{
    QStringList lines;
    const std::function<void(const DataNodes &, int)> walk = [&](const DataNodes &collection,
                                                                 int depth) {
        for (const DataNodePtr &node : collection) {
            lines << QString(depth * 2, QLatin1Char(' ')) + node->Text() +
                         (node->Active() ? QStringLiteral(" [x]") : QString());
            // Childs() may be null, so it is tested before the walk goes down.
            if (node->Childs())
                walk(*node->Childs(), depth + 1);
        }
    };
    walk(*m_root, 0);
    return lines;
}

QPoint TestContentTree::checkBoxCenter(const DataNode *node) const
{
    return CheckIndicator::center(m_tree, m_tree->indexOfNode(node));
}

// The arrow sits in the indentation strip directly left of the row's rectangle. With an
// indentation of 20, the point is 10 pixels left of that edge, at half the row's height.
QPoint TestContentTree::branchArrow(const DataNode *node) const
{
    const QRect rect = m_tree->nodeRect(node);
    return QPoint(rect.left() - m_tree->indentation() / 2, rect.center().y());
}

void TestContentTree::modelAnswersFromNodes()
{
    fillSample();
    QCOMPARE(shownByModel(), (QStringList{
                                 "gcc [x]",
                                 "  -O [x]",
                                 "    2",
                                 "    0 [x]",
                                 "ld",
                                 "  -L [x]",
                                 "    lib [x]",
                                 "cd [x]",
                             }));
    const QAbstractItemModel *model = m_tree->model();
    // Model row 1 is the node Item(2), as rows start at 0 and items at 1.
    const QModelIndex ld = model->index(1, 0);
    QCOMPARE(ld.data(ContentModel::KindRole).toInt(), int(dntCompiler));
    // Unticked, and still a check box to tick.
    QVERIFY(ld.flags() & Qt::ItemIsUserCheckable);
    // The flag tells a view that a row stays a leaf for good. A compiler can gain parameters
    // later, so it must not carry it; a value such as lib below does.
    QVERIFY(!(ld.flags() & Qt::ItemNeverHasChildren));
    const QModelIndex lib = model->index(0, 0, model->index(0, 0, ld));
    QCOMPARE(lib.data().toString(), QStringLiteral("lib"));
    QCOMPARE(lib.data(ContentModel::KindRole).toInt(), int(dntParameterValue));
    QVERIFY(lib.flags() & Qt::ItemNeverHasChildren);
    QCOMPARE(lib.parent().parent(), ld);
    // The rows 1, 0, 0 on the way down to lib are the items 2, 1, 1 in the nodes.
    QCOMPARE(ContentModel::nodeOf(lib), m_root->Item(2)->Childs()->Item(1)->Childs()->Item(1));
    // An empty value shows as 64 blanks, as the node's Text.
    m_root->Item(3)->SetValue(QString());
    QCOMPARE(model->index(2, 0).data().toString(), QString(64, QLatin1Char(' ')));
    // Nodes of another root have no index here.
    DataNodes other;
    other.SetDataNodesType(dnsCompilers);
    QVERIFY(!m_tree->indexOfNode(other.Add(QStringLiteral("x"))).isValid());
    // 0 means "not in this tree", which is free for that use because indexes start at 1.
    QCOMPARE(m_tree->indexOf(other.Item(1)), 0);
}

// nodeAt and indexOf must be inverse to each other over 1 to nodeCount, in depth-first order: a
// node, its whole subtree, then its next sibling.
void TestContentTree::indexOrderIsParentBeforeChildren()
{
    fillSample();
    QCOMPARE(m_tree->nodeCount(), 8);
    QStringList texts;
    for (int i = 1; i <= m_tree->nodeCount(); ++i) {
        DataNode *node = m_tree->nodeAt(i);
        QVERIFY(node);
        QCOMPARE(m_tree->indexOf(node), i);
        texts << node->Value();
    }
    QCOMPARE(texts, (QStringList{"gcc", "-O", "2", "0", "ld", "-L", "lib", "cd"}));
    // One step outside either end, 0 and 9 for eight nodes, gives null.
    QVERIFY(!m_tree->nodeAt(0));
    QVERIFY(!m_tree->nodeAt(9));
    // The key counts from 1 on each level: second compiler ld, its first parameter -L, its first
    // value lib, which is index 7. In the next line -O has two values, so a third one is not
    // found.
    QCOMPARE(m_tree->nodeByKey(QStringLiteral("c2p1v1")), m_tree->nodeAt(7));
    QCOMPARE(m_tree->nodeByKey(QStringLiteral("c1p1v3")), nullptr);
}

// Each row names one change to the sample and the full list of lines expected after it. The change
// text is matched literally in the test, and an unknown one fails there.
void TestContentTree::changesReachViewOneByOne_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("after");
    // clang-format off
    QTest::newRow("add a compiler") << "add root"
        << QStringList{"gcc [x]", "  -O [x]", "    2", "    0 [x]", "ld", "  -L [x]", "    lib [x]", "cd [x]", "as [x]"};
    // "0" was the ticked value before; the new "1" takes the tick over, so one added row also
    // changes another row.
    QTest::newRow("add a value clears its siblings") << "add value"
        << QStringList{"gcc [x]", "  -O [x]", "    2", "    0", "    1 [x]", "ld", "  -L [x]", "    lib [x]", "cd [x]"};
    // cd had no children when the view was filled, so the view must accept a branch growing on a
    // row it knew as childless.
    QTest::newRow("first child of a leaf compiler") << "add to cd"
        << QStringList{"gcc [x]", "  -O [x]", "    2", "    0 [x]", "ld", "  -L [x]", "    lib [x]", "cd [x]", "  -x [x]"};
    QTest::newRow("delete a compiler with its subtree") << "delete gcc"
        << QStringList{"ld", "  -L [x]", "    lib [x]", "cd [x]"};
    QTest::newRow("delete a value") << "delete 2"
        << QStringList{"gcc [x]", "  -O [x]", "    0 [x]", "ld", "  -L [x]", "    lib [x]", "cd [x]"};
    QTest::newRow("clear a parameter") << "clear -O"
        << QStringList{"gcc [x]", "  -O [x]", "ld", "  -L [x]", "    lib [x]", "cd [x]"};
    QTest::newRow("clear the root") << "clear root" << QStringList{};
    // The number is the final place, counted from 1. Down and up are separate cases because Qt
    // counts the target of a row move before the row leaves: going from row 0 to row 2 means
    // target 3, while going up to row 0 means target 0.
    QTest::newRow("move first down to the end") << "move gcc 3"
        << QStringList{"ld", "  -L [x]", "    lib [x]", "cd [x]", "gcc [x]", "  -O [x]", "    2", "    0 [x]"};
    QTest::newRow("move last up to the front") << "move cd 1"
        << QStringList{"cd [x]", "gcc [x]", "  -O [x]", "    2", "    0 [x]", "ld", "  -L [x]", "    lib [x]"};
    QTest::newRow("move a value") << "move 0 1"
        << QStringList{"gcc [x]", "  -O [x]", "    0 [x]", "    2", "ld", "  -L [x]", "    lib [x]", "cd [x]"};
    // Qt refuses a row move onto its own place, so this must come out as no change at all.
    QTest::newRow("move to the same place") << "move ld 2"
        << QStringList{"gcc [x]", "  -O [x]", "    2", "    0 [x]", "ld", "  -L [x]", "    lib [x]", "cd [x]"};
    QTest::newRow("tick a value") << "activate 2"
        << QStringList{"gcc [x]", "  -O [x]", "    2 [x]", "    0", "ld", "  -L [x]", "    lib [x]", "cd [x]"};
    QTest::newRow("rename") << "rename ld"
        << QStringList{"gcc [x]", "  -O [x]", "    2", "    0 [x]", "ld.gold", "  -L [x]", "    lib [x]", "cd [x]"};
    // clang-format on
}

void TestContentTree::changesReachViewOneByOne()
{
    QFETCH(QString, change);
    QFETCH(QStringList, after);
    fillSample();
    m_tree->expandAll();
    // A node that the change leaves in place keeps its selection and its
    // expanded state: the view follows the change, it is not reset.
    DataNode *kept = m_root->Item(2)->Childs()->Item(1); // -L
    // -L survives each change but "clear root", while rows above it may go: deleting gcc moves its
    // parent ld from row 1 to row 0, and the selection has to move along.
    m_tree->selectNode(kept);
    // The spies start after expandAll and selectNode, so what they count comes from the change
    // alone.
    QSignalSpy resets(m_tree->model(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(m_tree->model(), &QAbstractItemModel::layoutChanged);
    DataNode *gcc = m_root->Item(1);
    DataNodes *values = gcc->Childs()->Item(1)->Childs();
    if (change == QLatin1String("add root"))
        m_root->Add(QStringLiteral("as"));
    else if (change == QLatin1String("add value"))
        values->Add(QStringLiteral("1"));
    else if (change == QLatin1String("add to cd"))
        m_root->Item(3)->Childs()->Add(QStringLiteral("-x"));
    else if (change == QLatin1String("delete gcc"))
        gcc->Delete();
    else if (change == QLatin1String("delete 2"))
        values->Item(1)->Delete();
    else if (change == QLatin1String("clear -O"))
        values->Clear();
    else if (change == QLatin1String("clear root"))
        m_root->Clear();
    else if (change == QLatin1String("move gcc 3"))
        gcc->Move(3);
    else if (change == QLatin1String("move cd 1"))
        m_root->Item(3)->Move(1);
    else if (change == QLatin1String("move 0 1"))
        values->Item(2)->Move(1);
    else if (change == QLatin1String("move ld 2"))
        m_root->Item(2)->Move(2);
    else if (change == QLatin1String("activate 2"))
        values->Item(1)->SetActive(true);
    else if (change == QLatin1String("rename ld"))
        m_root->Item(2)->SetValue(QStringLiteral("ld.gold"));
    else
        QFAIL("unknown change");
    // The first comparison holds the result against the written list, the second against the nodes
    // themselves, so view and data cannot drift apart unnoticed.
    QCOMPARE(shownByModel(), after);
    QCOMPARE(shownByModel(), heldByNodes());
    // Only emptying the root resets the model: nothing is left to follow.
    QCOMPARE(resets.count(), change == QLatin1String("clear root") ? 1 : 0);
    // A layout change would also keep the selection, but it does not say which rows changed, so it
    // is ruled out too.
    QCOMPARE(layouts.count(), 0);
    if (change != QLatin1String("clear root")) {
        QCOMPARE(m_tree->selectedNode(), kept);
        QVERIFY(m_tree->isNodeExpanded(ContentTree::parentNode(kept)));
    }
    // Indexes must be renumbered with the change: once gcc and its three descendants are deleted,
    // ld goes from 5 to 1 and -L from 6 to 2.
    for (int i = 1; i <= m_tree->nodeCount(); ++i)
        QCOMPARE(m_tree->indexOf(m_tree->nodeAt(i)), i);
    // Each expected line stands for one node, so the list's length is the node count.
    QCOMPARE(m_tree->nodeCount(), int(after.size()));
}

void TestContentTree::takingItemsOverInsertsThemOnce()
{
    fillSample();
    DataNodes fresh;
    fresh.SetDataNodesType(dnsCompilers);
    fresh.Add(QStringLiteral("x"))->Childs()->Add(QStringLiteral("-y"));
    fresh.Add(QStringLiteral("z"));
    m_tree->expandAll();
    // Something has to be selected beforehand, or the check for no selection after the takeover
    // would prove nothing.
    m_tree->selectNode(m_tree->nodeAt(2));
    QSignalSpy resets(m_tree->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(m_tree->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(m_tree->model(), &QAbstractItemModel::rowsInserted);
    QVERIFY(m_root->TakeItems(fresh));
    // The old rows go in one reset (every row goes: there is nothing to
    // follow), the new ones come in one insertion.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(removals.count(), 0);
    // x and z arrive together, and x brings -y with it; the child gets no insertion signal of its
    // own.
    QCOMPARE(insertions.count(), 1);
    QVERIFY(!m_tree->selectedNode());
    QCOMPARE(shownByModel(), (QStringList{"x [x]", "  -y [x]", "z [x]"}));
    // The nodes are moved, not copied, and fresh is left empty.
    QCOMPARE(fresh.Count(), 0);
}

void TestContentTree::clickOnBoxAsksButChangesNothing()
{
    fillSample();
    DataNode *ld = m_root->Item(2);
    QSignalSpy checks(m_tree, &ContentTree::nodeCheck);
    QSignalSpy clicks(m_tree, &ContentTree::nodeClick);
    bool askedFor = false;
    // While nodeCheck is being raised, isNodeChecked gives the state the user asks for, here true,
    // although the node is still inactive. A handler can read the wish only during the signal;
    // afterwards the answer is the node's own state again.
    connect(m_tree, &ContentTree::nodeCheck, this,
            [&](DataNode *node) { askedFor = m_tree->isNodeChecked(node); });
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, checkBoxCenter(ld));
    QCOMPARE(checks.count(), 1);
    QCOMPARE(checks.at(0).at(0).value<DataNode *>(), ld);
    QVERIFY(askedFor);
    // Nobody set the node: the mark stays the node's.
    QVERIFY(!ld->Active());
    QVERIFY(!m_tree->isNodeChecked(ld));
    QCOMPARE(m_tree->indexOfNode(ld).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // A tick selects nothing and loads nothing.
    QCOMPARE(clicks.count(), 0);
    QVERIFY(!m_tree->selectedNode());
}

void TestContentTree::markFollowsHandlerAndSpaceTicks()
{
    fillSample();
    // Plays the application's part: it writes the state asked for into the node. Without such a
    // handler a click leaves the mark as it was, as clickOnBoxAsksButChangesNothing shows.
    connect(m_tree, &ContentTree::nodeCheck, this,
            [&](DataNode *node) { node->SetActive(m_tree->isNodeChecked(node)); });
    QSignalSpy changes(m_tree->model(), &QAbstractItemModel::dataChanged);
    DataNode *two = m_tree->nodeAt(3);
    DataNode *zero = m_tree->nodeAt(4);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, checkBoxCenter(two));
    QVERIFY(two->Active());
    QVERIFY(!zero->Active()); // the sibling rule, shown at once
    QVERIFY(!m_tree->isNodeChecked(zero));
    // One signal for "2" becoming ticked and one for "0" losing its tick.
    QCOMPARE(changes.count(), 2);
    // Ticks spread neither to parents nor to children.
    DataNode *parameter = m_tree->nodeAt(2);
    // -O was ticked, so this click unticks it; gcc above and "2" below keep their marks.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, checkBoxCenter(parameter));
    QVERIFY(!parameter->Active());
    QVERIFY(m_tree->nodeAt(1)->Active());
    QVERIFY(two->Active());
    // Space on the current node ticks it through the view.
    m_tree->setFocus();
    m_tree->selectNode(zero);
    // Key events go to the tree itself and mouse events to its viewport. Space acts on the current
    // node, which selectNode has just set to "0".
    QTest::keyClick(m_tree, Qt::Key_Space);
    QVERIFY(zero->Active());
    QVERIFY(!two->Active());
}

void TestContentTree::marksSetByCodeRaiseNoNodeCheck()
{
    fillSample();
    QSignalSpy checks(m_tree, &ContentTree::nodeCheck);
    QSignalSpy changes(m_tree->model(), &QAbstractItemModel::dataChanged);
    // Index 5 is ld. Ticking a compiler unticks no other one, since clearing gcc and cd as well
    // would raise more than the two signals counted below.
    m_tree->setNodeChecked(m_tree->nodeAt(5), true);
    m_root->Item(3)->SetActive(false);
    m_root->Item(3)->SetActive(false); // no change, nothing told
    QCOMPARE(checks.count(), 0);
    // One signal for ld and one for the first call on cd.
    QCOMPARE(changes.count(), 2);
    QVERIFY(m_tree->isNodeChecked(m_tree->nodeAt(5)));
    QVERIFY(!m_tree->isNodeChecked(m_tree->nodeAt(8)));
}

void TestContentTree::textSetByCodeRepaintsThatRow()
{
    fillSample();
    QSignalSpy changes(m_tree->model(), &QAbstractItemModel::dataChanged);
    DataNode *l = m_tree->nodeAt(6);
    l->SetValue(QStringLiteral("-L/usr/lib"));
    QCOMPARE(changes.count(), 1);
    // The first and last index of the signal are both -L, so exactly one row is reported and not a
    // whole range.
    QCOMPARE(changes.at(0).at(0).toModelIndex(), m_tree->indexOfNode(l));
    QCOMPARE(changes.at(0).at(1).toModelIndex(), m_tree->indexOfNode(l));
    QCOMPARE(m_tree->nodeText(l), QStringLiteral("-L/usr/lib"));
    // Setting the text the node already has must not raise a second signal.
    l->SetValue(QStringLiteral("-L/usr/lib"));
    QCOMPARE(changes.count(), 1);
}

void TestContentTree::branchClicksRaiseCollapseAndExpand()
{
    fillSample();
    // Expanded before the spies exist, so that expanding does not count as a user action.
    m_tree->expandAll();
    QSignalSpy collapses(m_tree, &ContentTree::nodeCollapse);
    QSignalSpy expands(m_tree, &ContentTree::nodeExpand);
    DataNode *gcc = m_tree->nodeAt(1);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, branchArrow(gcc));
    QCOMPARE(collapses.count(), 1);
    QCOMPARE(collapses.at(0).at(0).value<DataNode *>(), gcc);
    QVERIFY(!m_tree->isNodeExpanded(gcc));
    // The same point works again because gcc is the top row and collapsing it moves only the rows
    // beneath.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, branchArrow(gcc));
    QCOMPARE(expands.count(), 1);
    QCOMPARE(expands.at(0).at(0).value<DataNode *>(), gcc);
    // The view keeps the state; the node's flag is the handler's business.
    QVERIFY(gcc->Expanded());
}

void TestContentTree::keyboardMoveRaisesNodeClick()
{
    fillSample();
    m_tree->expandAll();
    QSignalSpy clicks(m_tree, &ContentTree::nodeClick);
    // The middle of the row's rectangle, so that the click selects the node instead of hitting the
    // arrow.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {},
                      m_tree->nodeRect(m_tree->nodeAt(1)).center());
    QCOMPARE(clicks.count(), 1);
    m_tree->setFocus();
    // Down goes from gcc to -O because the tree is expanded; in a collapsed tree it would reach
    // ld.
    QTest::keyClick(m_tree, Qt::Key_Down);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(clicks.at(1).at(0).value<DataNode *>(), m_tree->nodeAt(2));
    QCOMPARE(m_tree->selectedNode(), m_tree->nodeAt(2));
    // A selection made from code is no click.
    m_tree->selectNode(m_tree->nodeAt(5));
    QCOMPARE(clicks.count(), 2);
}

// Siblings are nodes of the same collection, not neighbours in index order: "0" is followed by ld
// at index 5, yet has no next sibling. A top-level node has no parent node, even though the root
// collection holds it.
void TestContentTree::siblingsAtTheEnds()
{
    fillSample();
    DataNode *gcc = m_tree->nodeAt(1);
    DataNode *ld = m_tree->nodeAt(5);
    DataNode *cd = m_tree->nodeAt(8);
    QCOMPARE(ContentTree::previousSibling(gcc), nullptr);
    QCOMPARE(ContentTree::nextSibling(gcc), ld);
    QCOMPARE(ContentTree::previousSibling(cd), ld);
    QCOMPARE(ContentTree::nextSibling(cd), nullptr);
    QCOMPARE(ContentTree::nextSibling(m_tree->nodeAt(3)), m_tree->nodeAt(4));
    QCOMPARE(ContentTree::previousSibling(m_tree->nodeAt(3)), nullptr);
    QCOMPARE(ContentTree::nextSibling(m_tree->nodeAt(4)), nullptr);
    QCOMPARE(ContentTree::parentNode(m_tree->nodeAt(3)), m_tree->nodeAt(2));
    QCOMPARE(ContentTree::parentNode(gcc), nullptr);
}

void TestContentTree::firstShownFollowsScrolling()
{
    // Far more rows than fit into a tree 200 pixels high, so scrolling is possible.
    for (int i = 1; i <= 200; ++i)
        m_root->Add(QString::number(i));
    m_tree->showRoot(m_root.get());
    // QTreeView puts off its layout, so pending events are handled before asking what is shown.
    QCoreApplication::processEvents();
    QCOMPARE(m_tree->firstShownIndex(), 1);
    // Node 120 can reach the top edge because 80 more rows follow; one close to 200 would stop
    // lower down.
    m_tree->scrollTo(m_tree->indexOfNode(m_tree->nodeAt(120)), QAbstractItemView::PositionAtTop);
    QCOMPARE(m_tree->firstShownIndex(), 120);
    QVERIFY(m_tree->isNodeShown(m_tree->nodeAt(120)));
    QVERIFY(!m_tree->isNodeShown(m_tree->nodeAt(119)));
    QVERIFY(!m_tree->isNodeShown(m_tree->nodeAt(1)));
    m_root->Clear();
    // With no rows left the answer is 0, the value for no node.
    QCOMPARE(m_tree->firstShownIndex(), 0);
}

void TestContentTree::lastExpandedIndex()
{
    fillSample();
    m_tree->expandAll();
    // After expandAll the branches 1, 2, 5 and 6 are expanded; leaves and the childless cd do not
    // count. Collapsing ld takes away 5 and leaves 6 as the highest.
    m_tree->collapse(m_tree->indexOfNode(m_tree->nodeAt(5)));
    // -L (6) is expanded below the collapsed ld; a collapsed parent does not
    // change the state of its children.
    QCOMPARE(m_tree->lastExpandedIndex(), 6);
    m_tree->collapse(m_tree->indexOfNode(m_tree->nodeAt(6)));
    // With 5 and 6 both collapsed, gcc (1) and -O (2) remain, so the answer is 2.
    QCOMPARE(m_tree->lastExpandedIndex(), 2);
    m_tree->collapseAll();
    QCOMPARE(m_tree->lastExpandedIndex(), 0);
}

void TestContentTree::showExpandedStatesFollowsModel()
{
    fillSample();
    // New nodes have Expanded set, so this one flag is the exception and the others are expected
    // to open.
    m_root->Item(2)->SetExpanded(false);
    m_tree->showExpandedStates();
    QVERIFY(m_tree->isNodeExpanded(m_tree->nodeAt(1)));
    QVERIFY(m_tree->isNodeExpanded(m_tree->nodeAt(2)));
    QVERIFY(!m_tree->isNodeExpanded(m_tree->nodeAt(5)));
    // -L opens although its parent ld is collapsed: each node's flag is applied by itself.
    QVERIFY(m_tree->isNodeExpanded(m_tree->nodeAt(6)));
    // Leaves and childless nodes are never expanded.
    QVERIFY(!m_tree->isNodeExpanded(m_tree->nodeAt(8)));
    QSignalSpy expands(m_tree, &ContentTree::nodeExpand);
    QSignalSpy collapses(m_tree, &ContentTree::nodeCollapse);
    m_tree->showExpandedStates(); // nothing differs: nothing happens
    QCOMPARE(expands.count() + collapses.count(), 0);
    // One node to open and one to close, so each signal is expected exactly once. Signals for
    // nodes already in the right state would raise the counts.
    m_root->Item(2)->SetExpanded(true);
    m_root->Item(1)->SetExpanded(false);
    m_tree->showExpandedStates();
    QCOMPARE(expands.count(), 1);
    QCOMPARE(collapses.count(), 1);
    QVERIFY(!m_tree->isNodeExpanded(m_tree->nodeAt(1)));
    QVERIFY(m_tree->isNodeExpanded(m_tree->nodeAt(5)));
}

void TestContentTree::showExpandedStatesOfShownProject_data()
{
    // clang-format off
    QTest::addColumn<int>("compilers");
    QTest::addColumn<int>("childless"); // compilers, and parameters without values
    QTest::addColumn<int>("collapsed"); // compilers whose Expanded is false
    QTest::addColumn<bool>("laidOut");  // the view was laid out before
    // Few nodes, and many with a few exceptions or with many.
    QTest::newRow("small")               << 3  << 1  << 1  << false;
    QTest::newRow("many, all expanded")  << 40 << 0  << 0  << false;
    QTest::newRow("many, few childless") << 40 << 3  << 0  << true;
    // The collapsed ones are taken from the end: with 40 compilers and 4 collapsed, c37 to c40.
    QTest::newRow("many, few collapsed") << 40 << 0  << 4  << false;
    QTest::newRow("many, both")          << 40 << 5  << 5  << true;
    QTest::newRow("many exceptions")     << 40 << 12 << 12 << false;
    // clang-format on
}

void TestContentTree::showExpandedStatesOfShownProject()
{
    QFETCH(int, compilers);
    QFETCH(int, childless);
    QFETCH(int, collapsed);
    QFETCH(bool, laidOut);
    // The first row as an example: 3 compilers, 1 childless, 1 collapsed. c1 has no parameter, c2
    // has -p and v, and c3 has the same but is collapsed. That makes 7 nodes, of which 5 rows are
    // visible: c1, c2, its -p, its v, and c3.
    for (int c = 1; c <= compilers; ++c) {
        DataNode *compiler = m_root->Add(QStringLiteral("c%1").arg(c));
        // The first ones have no parameters or a parameter without values,
        // the last ones are collapsed.
        if (c <= childless && c % 2 == 1)
            continue;
        // Reached by even childless compilers too. With childless at 3, c1 and c3 get no
        // parameter, while c2 gets a -p that has no value.
        DataNode *parameter = compiler->Childs()->Add(QStringLiteral("-p"));
        if (c > childless)
            parameter->Childs()->Add(QStringLiteral("v"));
        if (c > compilers - collapsed)
            compiler->SetExpanded(false);
    }
    m_tree->showRoot(m_root.get());
    // Forces the layout at once, so that showExpandedStates is tried on a view with rows in place
    // and on one still waiting for its layout.
    if (laidOut)
        m_tree->doItemsLayout();
    m_tree->showExpandedStates();
    QStringList expected, shown;
    int rowsExpected = 0;
    for (int i = 1; i <= m_tree->nodeCount(); ++i) {
        const DataNode *node = m_tree->nodeAt(i);
        // A node without children counts as not expanded, even though its Expanded flag is set.
        const bool wanted = node->Childs() && node->Childs()->Count() > 0 && node->Expanded();
        // The key goes into the string so that a failed comparison names the node that differs.
        expected << node->Key() + (wanted ? QStringLiteral(" +") : QStringLiteral(" -"));
        shown << node->Key() +
                     (m_tree->isNodeExpanded(node) ? QStringLiteral(" +") : QStringLiteral(" -"));
        bool visible = true;
        // A row is visible when all its ancestors are expanded; the node's own flag does not
        // matter for it.
        for (const DataNode *up = ContentTree::parentNode(node); up;
             up = ContentTree::parentNode(up))
            visible = visible && up->Expanded();
        rowsExpected += visible ? 1 : 0;
    }
    QCOMPARE(shown, expected);
    // The rows laid out are those of the expanded branches.
    int rows = 0;
    // indexBelow steps through the rows as the view has them laid out, skipping collapsed
    // branches, and returns an invalid index after the last. This catches a view whose states are
    // right but whose rows are not.
    for (QModelIndex row = m_tree->model()->index(0, 0); row.isValid();
         row = m_tree->indexBelow(row))
        ++rows;
    QCOMPARE(rows, rowsExpected);
}

void TestContentTree::destroyedRootLeavesEmptyTree()
{
    fillSample();
    // Expanding and selecting gives the view state tied to nodes that are about to go.
    m_tree->expandAll();
    m_tree->selectNode(m_tree->nodeAt(3));
    // The nodes are destroyed while the tree still shows them; cleanup's later reset then finds an
    // empty pointer and does nothing.
    m_root.reset();
    QCOMPARE(m_tree->model()->rowCount(), 0);
    QCOMPARE(m_tree->nodeCount(), 0);
    QVERIFY(!m_tree->selectedNode());
    // Paints at once, so that a leftover reference to a destroyed node would show up inside this
    // test.
    m_tree->repaint();
}

void TestContentTree::uncheckedRowIsToldCheckable()
{
    fillSample();
    // The accessible children are taken from the laid-out rows, so the delayed layout is done
    // first.
    m_tree->doItemsLayout();
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(m_tree);
    QVERIFY(tree);
    // The rows as a screen reader is told them: every one can be ticked,
    // the ticked ones are checked.
    int rows = 0;
    for (int c = 0; c < tree->childCount(); ++c) {
        QAccessibleInterface *row = tree->child(c);
        // A child may be null or something other than a row, such as a header cell, and is left
        // out of the count.
        if (!row || row->role() != QAccessible::TreeItem)
            continue;
        const QString name = row->text(QAccessible::Name);
        ++rows;
        QVERIFY2(row->state().checkable, qPrintable(name));
        // ld is the one unticked node on the first level; gcc and cd must be told as checked.
        QCOMPARE(bool(row->state().checked), name != QLatin1String("ld"));
    }
    QCOMPARE(rows, 3); // the collapsed tree shows its first level
}

// Widgets need a full QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestContentTree)
#include "test_contenttree.moc"
