#include "app/content/contenttree.h"

#include <QSignalSpy>
#include <QTest>

// The keyed tree on its own: bulk builds, moving nodes to another tree, the
// bookkeeping of keys and indices, and which changes raise its signals.
class TestContentTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void setNodesBuildsShapeInListOrder();
    void setNodesRaisesNoCheckOrClick();
    void setNodesReplacesEverything();
    void takeNodesFromMovesWithoutMarks();
    void removeKeepsKeysAndIndicesConsistent_data();
    void removeKeepsKeysAndIndicesConsistent();
    void removingLastFirstEmptiesTree();
    void removedItemsLeaveViewBeforeNextUse();
    void addAfterBuildAppendsToIndexOrder();
    void tickByUserRaisesNodeCheckOnce();
    void ticksDoNotSpreadToParentsOrChildren();
    void siblingsAtTheEnds();
    void firstShownFollowsScrolling();
    void lastExpandedIndex();
    void updateNodesKeepsItemsAndSetsWhatDiffers();
    void shapeIsForgottenBySingleChanges_data();
    void shapeIsForgottenBySingleChanges();
    void copyTextsFromGivesCoverTheTexts();

private:
    // gcc (-O: 2, 0), ld (-L: lib), cd: ten-odd nodes in depth-first order.
    static ContentTree::NodeRows sample();
    QStringList keysInOrder() const;
    QWidget *m_window = nullptr;
    ContentTree *m_tree = nullptr;
};

ContentTree::NodeRows TestContentTree::sample()
{
    auto row = [](const char *key, const char *text, int parent, bool checked, bool expanded) {
        ContentTree::NodeRow s;
        s.key = QLatin1String(key);
        s.text = QLatin1String(text);
        s.parent = parent;
        s.checked = checked;
        s.expanded = expanded;
        return s;
    };
    return {
        row("c1p0v0", "gcc", -1, true, true),  // 1
        row("c1p1v0", "-O", 0, true, true),    // 2
        row("c1p1v1", "2", 1, false, true),    // 3 (a leaf: expanded means nothing)
        row("c1p1v2", "0", 1, true, false),    // 4
        row("c2p0v0", "ld", -1, false, false), // 5 collapsed
        row("c2p1v0", "-L", 4, true, true),    // 6
        row("c2p1v1", "lib", 5, true, false),  // 7
        row("c3p0v0", "cd", -1, true, true),   // 8 no children
    };
}

void TestContentTree::init()
{
    m_window = new QWidget;
    m_window->resize(300, 200);
    m_tree = new ContentTree(m_window);
    m_tree->setGeometry(0, 0, 300, 200);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestContentTree::cleanup()
{
    delete m_window;
    m_window = nullptr;
    m_tree = nullptr;
}

QStringList TestContentTree::keysInOrder() const
{
    QStringList keys;
    for (int i = 1; i <= m_tree->nodeCount(); ++i)
        keys << ContentTree::keyOf(m_tree->nodeAt(i));
    return keys;
}

void TestContentTree::setNodesBuildsShapeInListOrder()
{
    const ContentTree::NodeRows rows = sample();
    m_tree->setNodes(rows);
    QCOMPARE(m_tree->nodeCount(), rows.size());
    QCOMPARE(m_tree->topLevelItemCount(), 3);
    for (int i = 1; i <= int(rows.size()); ++i) {
        const ContentTree::NodeRow &row = rows.at(i - 1);
        QTreeWidgetItem *item = m_tree->nodeAt(i);
        QCOMPARE(ContentTree::keyOf(item), row.key);
        QCOMPARE(m_tree->nodeByKey(row.key), item);
        QCOMPARE(m_tree->indexOf(item), i);
        QCOMPARE(item->text(0), row.text);
        QCOMPARE(m_tree->isNodeChecked(item), row.checked);
        QTreeWidgetItem *parent = row.parent < 0 ? nullptr : m_tree->nodeAt(row.parent + 1);
        QCOMPARE(item->parent(), parent);
        QCOMPARE(item->isExpanded(), row.expanded && item->childCount() > 0);
        QVERIFY(!(item->flags() & Qt::ItemIsAutoTristate));
        QVERIFY(item->flags() & Qt::ItemIsUserCheckable);
    }
    // Children keep the order of the list.
    QCOMPARE(m_tree->nodeAt(2)->child(0), m_tree->nodeAt(3));
    QCOMPARE(m_tree->nodeAt(2)->child(1), m_tree->nodeAt(4));
    QCOMPARE(m_tree->nodeRows().size(), rows.size());
    QCOMPARE(m_tree->nodeRows().at(6).parent, 5);
}

void TestContentTree::setNodesRaisesNoCheckOrClick()
{
    QSignalSpy checks(m_tree, &ContentTree::nodeCheck);
    QSignalSpy clicks(m_tree, &ContentTree::nodeClick);
    QSignalSpy expands(m_tree, &ContentTree::nodeExpand);
    m_tree->setNodes(sample());
    m_tree->setNodes(sample());
    QCOMPARE(checks.count(), 0);
    QCOMPARE(clicks.count(), 0);
    // The view's own expand signals come through: gcc, -O and -L, twice.
    QCOMPARE(expands.count(), 6);
}

void TestContentTree::setNodesReplacesEverything()
{
    m_tree->setNodes(sample());
    m_tree->addNode(QStringLiteral("c9p0v0"), QStringLiteral("extra"));
    ContentTree::NodeRows small = sample().mid(0, 2);
    m_tree->setNodes(small);
    QCOMPARE(keysInOrder(), (QStringList{QStringLiteral("c1p0v0"), QStringLiteral("c1p1v0")}));
    QVERIFY(!m_tree->nodeByKey(QStringLiteral("c9p0v0")));
    QVERIFY(!m_tree->nodeByKey(QStringLiteral("c2p0v0")));
    m_tree->setNodes({});
    QCOMPARE(m_tree->nodeCount(), 0);
    QCOMPARE(m_tree->topLevelItemCount(), 0);
}

void TestContentTree::takeNodesFromMovesWithoutMarks()
{
    ContentTree cover(m_window);
    cover.setCheckBoxes(false);
    cover.setNodes(sample().mid(0, 1)); // old content, replaced below
    m_tree->setNodes(sample());
    const QStringList keys = keysInOrder();
    const ContentTree::NodeRows before = m_tree->nodeRows();

    cover.takeNodesFrom(*m_tree);
    QCOMPARE(m_tree->nodeCount(), 0);
    QCOMPARE(m_tree->topLevelItemCount(), 0);
    QVERIFY(!m_tree->nodeByKey(QStringLiteral("c1p0v0")));
    QCOMPARE(cover.nodeCount(), keys.size());
    const ContentTree::NodeRows after = cover.nodeRows();
    for (qsizetype n = 0; n < before.size(); ++n) {
        QCOMPARE(after.at(n).key, before.at(n).key);
        QCOMPARE(after.at(n).text, before.at(n).text);
        QCOMPARE(after.at(n).parent, before.at(n).parent);
        QTreeWidgetItem *item = cover.nodeAt(int(n) + 1);
        QCOMPARE(cover.nodeByKey(before.at(n).key), item);
        QCOMPARE(item->treeWidget(), &cover);
        QVERIFY(!item->isExpanded());
        // The cover has no check boxes at all.
        QVERIFY(!item->data(0, Qt::CheckStateRole).isValid());
        QVERIFY(!(item->flags() & Qt::ItemIsUserCheckable));
    }
    // The emptied tree builds again as usual.
    m_tree->setNodes(sample());
    QCOMPARE(keysInOrder(), keys);
}

void TestContentTree::removeKeepsKeysAndIndicesConsistent_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("leaf") << "c1p1v1" << QStringList{"c1p0v0", "c1p1v0", "c1p1v2", "c2p0v0",
                                                     "c2p1v0", "c2p1v1", "c3p0v0"};
    QTest::newRow("subtree") << "c1p0v0" << QStringList{"c2p0v0", "c2p1v0", "c2p1v1", "c3p0v0"};
    QTest::newRow("last root") << "c3p0v0" << QStringList{"c1p0v0", "c1p1v0", "c1p1v1", "c1p1v2",
                                                          "c2p0v0", "c2p1v0", "c2p1v1"};
    QTest::newRow("unknown key") << "c7p0v0" << QStringList{"c1p0v0", "c1p1v0", "c1p1v1", "c1p1v2",
                                                            "c2p0v0", "c2p1v0", "c2p1v1", "c3p0v0"};
}

void TestContentTree::removeKeepsKeysAndIndicesConsistent()
{
    QFETCH(QString, removed);
    QFETCH(QStringList, left);
    m_tree->setNodes(sample());
    m_tree->removeNode(removed);
    QCOMPARE(keysInOrder(), left);
    for (int i = 1; i <= m_tree->nodeCount(); ++i)
        QCOMPARE(m_tree->indexOf(m_tree->nodeByKey(left.at(i - 1))), i);
    for (const ContentTree::NodeRow &row : sample()) {
        if (!left.contains(row.key))
            QVERIFY2(!m_tree->nodeByKey(row.key), qPrintable(row.key));
    }
}

void TestContentTree::removingLastFirstEmptiesTree()
{
    // The order in which the model announces a disposal: reverse index order.
    m_tree->setNodes(sample());
    m_tree->selectNode(m_tree->nodeAt(8));
    QSignalSpy clicks(m_tree, &ContentTree::nodeClick);
    const QStringList keys = keysInOrder();
    for (qsizetype n = keys.size() - 1; n >= 0; --n) {
        m_tree->removeNode(keys.at(n));
        QCOMPARE(m_tree->nodeCount(), int(n));
    }
    QCOMPARE(m_tree->selectedNode(), nullptr);
    QCOMPARE(m_tree->topLevelItemCount(), 0);
    // The tree picks new current nodes while its selected ones go: no clicks.
    QCOMPARE(clicks.count(), 0);
}

void TestContentTree::removedItemsLeaveViewBeforeNextUse()
{
    m_tree->setNodes(sample());
    m_tree->selectNode(m_tree->nodeByKey(QStringLiteral("c2p0v0")));
    m_tree->removeNode(QStringLiteral("c2p1v1"));
    m_tree->removeNode(QStringLiteral("c2p1v0"));
    m_tree->removeNode(QStringLiteral("c2p0v0"));
    QCOMPARE(m_tree->nodeCount(), 5);
    // The selected node went: the tree selected its next sibling.
    QCOMPARE(ContentTree::keyOf(m_tree->selectedNode()), QStringLiteral("c3p0v0"));
    QCOMPARE(m_tree->topLevelItemCount(), 2);
    QCOMPARE(ContentTree::nextSibling(m_tree->nodeAt(1)), m_tree->nodeAt(5));

    // Without any use of the tree the items go before the next paint.
    m_tree->removeNode(QStringLiteral("c1p1v2"));
    QTRY_COMPARE(m_tree->nodeAt(2)->childCount(), 1);
    QVERIFY(m_tree->isVisible());
    // An item removed and then built again under the same key.
    m_tree->removeNode(QStringLiteral("c3p0v0"));
    m_tree->addNode(QStringLiteral("c3p0v0"), QStringLiteral("cd again"));
    QCOMPARE(m_tree->topLevelItemCount(), 2);
    QCOMPARE(m_tree->nodeByKey(QStringLiteral("c3p0v0"))->text(0), QStringLiteral("cd again"));
    QCOMPARE(m_tree->indexOf(m_tree->nodeByKey(QStringLiteral("c3p0v0"))), 4);
}

void TestContentTree::addAfterBuildAppendsToIndexOrder()
{
    m_tree->setNodes(sample());
    QTreeWidgetItem *added = m_tree->addNodeAfter(QStringLiteral("c1p1v0"),
                                                  QStringLiteral("c1p2v0"), QStringLiteral("-g"));
    QCOMPARE(m_tree->indexOf(added), 9);
    QCOMPARE(added->parent(), m_tree->nodeAt(1));
    QCOMPARE(m_tree->nodeAt(1)->indexOfChild(added), 1);
    QTreeWidgetItem *child =
        m_tree->addNode(QStringLiteral("c1p2v1"), QStringLiteral("x"), QStringLiteral("c1p2v0"));
    QCOMPARE(child->parent(), added);
    QCOMPARE(m_tree->indexOf(child), 10);
    QCOMPARE(m_tree->nodeByKey(QStringLiteral("c1p2v1")), child);
    // A copy taken now lists them last, under their parents.
    const ContentTree::NodeRows rows = m_tree->nodeRows();
    QCOMPARE(rows.at(9).parent, 8);
    QCOMPARE(rows.at(8).parent, 0);
}

void TestContentTree::tickByUserRaisesNodeCheckOnce()
{
    m_tree->setNodes(sample());
    QSignalSpy checks(m_tree, &ContentTree::nodeCheck);
    QTreeWidgetItem *item = m_tree->nodeAt(3);
    // What the view does on a click on the box or the Space key.
    item->setCheckState(0, Qt::Checked);
    QCOMPARE(checks.count(), 1);
    QCOMPARE(checks.at(0).at(0).value<QTreeWidgetItem *>(), item);
    item->setCheckState(0, Qt::Checked); // no change, no event
    item->setText(0, QStringLiteral("renamed"));
    QCOMPARE(checks.count(), 1);
    m_tree->setNodeChecked(item, false);
    QVERIFY(!m_tree->isNodeChecked(item));
    QCOMPARE(checks.count(), 1);
    // Space on the current node ticks it through the view.
    m_tree->setFocus();
    m_tree->selectNode(item);
    QTest::keyClick(m_tree, Qt::Key_Space);
    QCOMPARE(checks.count(), 2);
    QVERIFY(m_tree->isNodeChecked(item));
}

void TestContentTree::ticksDoNotSpreadToParentsOrChildren()
{
    m_tree->setNodes(sample());
    QTreeWidgetItem *parameter = m_tree->nodeAt(2);
    parameter->setCheckState(0, Qt::Unchecked);
    QVERIFY(!m_tree->isNodeChecked(parameter));
    QVERIFY(m_tree->isNodeChecked(m_tree->nodeAt(1)));
    QVERIFY(m_tree->isNodeChecked(m_tree->nodeAt(4)));
    QVERIFY(!m_tree->isNodeChecked(m_tree->nodeAt(3)));
}

void TestContentTree::siblingsAtTheEnds()
{
    m_tree->setNodes(sample());
    QTreeWidgetItem *gcc = m_tree->nodeAt(1);
    QTreeWidgetItem *ld = m_tree->nodeAt(5);
    QTreeWidgetItem *cd = m_tree->nodeAt(8);
    QCOMPARE(ContentTree::previousSibling(gcc), nullptr);
    QCOMPARE(ContentTree::nextSibling(gcc), ld);
    QCOMPARE(ContentTree::previousSibling(cd), ld);
    QCOMPARE(ContentTree::nextSibling(cd), nullptr);
    QCOMPARE(ContentTree::nextSibling(m_tree->nodeAt(3)), m_tree->nodeAt(4));
    QCOMPARE(ContentTree::previousSibling(m_tree->nodeAt(3)), nullptr);
    QCOMPARE(ContentTree::nextSibling(m_tree->nodeAt(4)), nullptr);
}

void TestContentTree::firstShownFollowsScrolling()
{
    ContentTree::NodeRows rows;
    for (int i = 1; i <= 200; ++i) {
        ContentTree::NodeRow s;
        s.key = QStringLiteral("c%1p0v0").arg(i);
        s.text = QString::number(i);
        rows << s;
    }
    m_tree->setNodes(rows);
    QCoreApplication::processEvents();
    QCOMPARE(m_tree->firstShownIndex(), 1);
    m_tree->scrollToItem(m_tree->nodeAt(120), QAbstractItemView::PositionAtTop);
    QCOMPARE(m_tree->firstShownIndex(), 120);
    QVERIFY(m_tree->isNodeShown(m_tree->nodeAt(120)));
    QVERIFY(!m_tree->isNodeShown(m_tree->nodeAt(119)));
    QVERIFY(!m_tree->isNodeShown(m_tree->nodeAt(1)));
    m_tree->setNodes({});
    QCOMPARE(m_tree->firstShownIndex(), 0);
}

void TestContentTree::lastExpandedIndex()
{
    m_tree->setNodes(sample());
    // -L (6) is expanded below the collapsed ld; a collapsed parent does not
    // change the state of its children.
    QCOMPARE(m_tree->lastExpandedIndex(), 6);
    m_tree->nodeAt(6)->setExpanded(false);
    QCOMPARE(m_tree->lastExpandedIndex(), 2);
    m_tree->collapseAll();
    QCOMPARE(m_tree->lastExpandedIndex(), 0);
}

void TestContentTree::updateNodesKeepsItemsAndSetsWhatDiffers()
{
    m_tree->setNodes(sample());
    QList<QTreeWidgetItem *> items;
    for (int i = 1; i <= m_tree->nodeCount(); ++i)
        items << m_tree->nodeAt(i);
    ContentTree::NodeRows rows = sample();
    for (ContentTree::NodeRow &row : rows)
        row.key.clear();                // not needed: the shape gives the keys
    rows[2].text = QStringLiteral("3"); // c1p1v1
    rows[3].checked = false;            // c1p1v2
    rows[4].expanded = true;            // ld opens
    rows[0].expanded = false;           // gcc closes
    QVERIFY(m_tree->hasShapeOf(rows));
    QSignalSpy checks(m_tree, &ContentTree::nodeCheck);
    QSignalSpy clicks(m_tree, &ContentTree::nodeClick);
    m_tree->updateNodes(rows);
    QCOMPARE(checks.count(), 0);
    QCOMPARE(clicks.count(), 0);
    for (int i = 1; i <= m_tree->nodeCount(); ++i) {
        QTreeWidgetItem *item = m_tree->nodeAt(i);
        QCOMPARE(item, items.at(i - 1));
        QCOMPARE(m_tree->indexOf(item), i);
        QCOMPARE(ContentTree::keyOf(item), sample().at(i - 1).key);
        QCOMPARE(item->text(0), rows.at(i - 1).text);
        QCOMPARE(m_tree->isNodeChecked(item), rows.at(i - 1).checked);
        QCOMPARE(item->isExpanded(), rows.at(i - 1).expanded && item->childCount() > 0);
    }
    // The kept states are those of a fresh build of the same list.
    QCOMPARE(m_tree->lastExpandedIndex(), 6);
    m_tree->setNodes(rows);
    QCOMPARE(m_tree->lastExpandedIndex(), 6);
    // A tick by the user after the update is seen by the next one.
    m_tree->nodeAt(4)->setCheckState(0, Qt::Checked);
    rows[3].checked = false;
    m_tree->updateNodes(rows);
    QVERIFY(!m_tree->isNodeChecked(m_tree->nodeAt(4)));
}

void TestContentTree::shapeIsForgottenBySingleChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("add") << "add";
    QTest::newRow("add after") << "after";
    QTest::newRow("remove") << "remove";
    QTest::newRow("clear") << "clear";
}

void TestContentTree::shapeIsForgottenBySingleChanges()
{
    QFETCH(QString, change);
    m_tree->setNodes(sample());
    QVERIFY(m_tree->hasShapeOf(sample()));
    if (change == QLatin1String("add"))
        m_tree->addNode(QStringLiteral("c4p0v0"), QStringLiteral("make"));
    else if (change == QLatin1String("after"))
        m_tree->addNodeAfter(QStringLiteral("c1p1v2"), QStringLiteral("c1p1v3"),
                             QStringLiteral("1"));
    else if (change == QLatin1String("remove"))
        m_tree->removeNode(QStringLiteral("c1p1v2"));
    else
        m_tree->clearNodes();
    QVERIFY(!m_tree->hasShapeOf(sample()));
    // Indices stay right all the same.
    for (int i = 1; i <= m_tree->nodeCount(); ++i)
        QCOMPARE(m_tree->indexOf(m_tree->nodeAt(i)), i);
}

void TestContentTree::copyTextsFromGivesCoverTheTexts()
{
    ContentTree cover(m_window);
    cover.setCheckBoxes(false);
    cover.setNodes(sample());
    ContentTree::NodeRows rows = sample();
    rows[6].text = QStringLiteral("lib64");
    m_tree->setNodes(rows);
    QVERIFY(cover.hasShapeOf(*m_tree));
    cover.copyTextsFrom(*m_tree);
    QCOMPARE(cover.nodeAt(7)->text(0), QStringLiteral("lib64"));
    QVERIFY(!cover.nodeAt(7)->data(0, Qt::CheckStateRole).isValid());
    m_tree->addNode(QStringLiteral("c4p0v0"), QStringLiteral("make"));
    QVERIFY(!cover.hasShapeOf(*m_tree));
}

QTEST_MAIN(TestContentTree)
#include "test_contenttree.moc"
