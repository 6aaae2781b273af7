/*
 * These cases load one entry, disturb the tree with the mouse or with a quiet selection, and then
 * check that the box, the tree's selection and the remembered row still name the same entry. Most
 * go on to type and press Ok or Enter, because a mismatch does its damage when text is written
 * into the wrong node. verifyEditorShowsSelection holds the shared check and expects no edit to be
 * pending; pressMoveRelease plays the drags.
 */
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/valuebox.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "mainwindowtestcase.h"

#include <QPushButton>
#include <QTest>

// The editor shows and changes the selected entry only, whatever the mouse
// did on the tree: clicks on check boxes and presses dragged to another row
// or out of the tree.
class TestEditorIntegrity : public MainWindowTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void checkBoxClickLeavesEditorAlone_data();
    void checkBoxClickLeavesEditorAlone();
    void checkBoxClickKeepsPendingEdit_data();
    void checkBoxClickKeepsPendingEdit();
    void pressDragRelease_data();
    void pressDragRelease();
    void commandsActOnShownEntry_data();
    void commandsActOnShownEntry();
    void okNeverWritesAnotherEntry();

private:
    QString selectedKey() const { return ContentTree::keyOf(tree()->selectedNode()); }
    // The value box shows the stored value of the selected entry.
    void verifyEditorShowsSelection();
    // Press on one node, move to a point, release there.
    void pressMoveRelease(const QString &fromKey, const QPoint &to);
};

namespace {
// The rows are c1p0v0 /bin/sh, c1p1v0 -c, c1p1v1 echo, c1p1v2 true, c2p0v0 pwdZ, c3p0v0 make,
// c3p1v0 -j and c3p1v1 4. The middle entry has no children, so the row after it is make.
const QString Compilers = QStringLiteral("/bin/sh:-c=echo,true|pwdZ|make:-j=4");
const QString Variables = QStringLiteral("SRC=a.c,b.c|OPT=-O2");
} // namespace

void TestEditorIntegrity::verifyEditorShowsSelection()
{
    // A failed check returns from this helper only; the calling test is marked as failed but runs
    // on. Call it with no edit pending, since typed text would differ from the stored value.
    DataNode *selected = tree()->selectedNode();
    QVERIFY(selected);
    QCOMPARE(ApplicationProbe::selectedIndex(*app(), app()->ContentActive()),
             tree()->indexOf(selected));
    const DataNode *node = modMain::DataNodeFromKey(ContentTree::keyOf(selected));
    QVERIFY(node);
    QCOMPARE(form()->txtValue->text(), node->Value());
}

void TestEditorIntegrity::pressMoveRelease(const QString &fromKey, const QPoint &to)
{
    DataNode *from = tree()->nodeByKey(fromKey);
    QWidget *viewport = tree()->viewport();
    // The point is in viewport coordinates, so the mouse events have to go to the viewport and not
    // to the tree widget.
    const QPoint start = tree()->nodeRect(from).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // In steps, as a hand moves, so that the view sees a drag.
    const QPoint step = (to - start) / 4;
    for (int n = 1; n <= 4; ++n)
        QTest::mouseMove(viewport, start + step * n);
    // Dividing a QPoint rounds each coordinate, so four steps can miss the target: a distance of
    // 10 gives steps of 3 and ends at 12. This last move lands exactly on it.
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

void TestEditorIntegrity::checkBoxClickLeavesEditorAlone_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("ticked");
    QTest::newRow("other compiler") << "c2p0v0"
                                    << "c1p0v0";
    // The ticked value sits two levels down in another branch, so neither its level nor its parent
    // matches the selected entry.
    QTest::newRow("parameter value") << "c2p0v0"
                                     << "c1p1v1";
    QTest::newRow("own check box") << "c2p0v0"
                                   << "c2p0v0";
}

void TestEditorIntegrity::checkBoxClickLeavesEditorAlone()
{
    QFETCH(QString, selected);
    QFETCH(QString, ticked);
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(selected);
    QCOMPARE(selectedKey(), selected);
    DataNode *tickedNode = modMain::DataNodeFromKey(ticked);
    const bool before = tickedNode->Active();
    const QString tickedValue = tickedNode->Value();

    m_fixture->clickCheckBox(ticked);
    QCOMPARE(tickedNode->Active(), !before); // the click did tick
    QCOMPARE(selectedKey(), selected);
    verifyEditorShowsSelection();

    // Typing and Enter change the selected entry and nothing else.
    DataNode *selectedNode = modMain::DataNodeFromKey(selected);
    const QString selectedValue = selectedNode->Value();
    m_fixture->typeInValue(QStringLiteral("_X"));
    QTest::keyClick(form()->txtValue, Qt::Key_Return);
    QCOMPARE(selectedNode->Value(), selectedValue + QStringLiteral("_X"));
    // In the own check box row both pointers are the same node, whose value has just become
    // pwdZ_X, so the comparison would fail there.
    if (tickedNode != selectedNode)
        QCOMPARE(tickedNode->Value(), tickedValue);
    QCOMPARE(selectedKey(), selected);
    verifyEditorShowsSelection();
}

void TestEditorIntegrity::checkBoxClickKeepsPendingEdit_data()
{
    QTest::addColumn<QString>("ticked");
    QTest::newRow("other entry") << "c1p0v0";
    QTest::newRow("the entry being edited") << "c2p0v0";
}

void TestEditorIntegrity::checkBoxClickKeepsPendingEdit()
{
    QFETCH(QString, ticked);
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(QStringLiteral("c2p0v0"));
    m_fixture->typeInValue(QStringLiteral("_Y"));
    m_fixture->clickCheckBox(ticked);
    // The entries start out ticked, so one click clears the mark. This proves that the click hit
    // the box and did not merely leave the edit alone by missing.
    QVERIFY(!modMain::DataNodeFromKey(ticked)->Active());
    QCOMPARE(form()->txtValue->text(), QStringLiteral("pwdZ_Y"));
    QVERIFY(ApplicationProbe::editPending(*app()));
    m_fixture->click(form()->cmdOK);
    // Ok has to write to the entry that was being edited, pwdZ, even when the last click was on
    // the row of /bin/sh.
    QCOMPARE(app()->Compilers()->Item(1)->Value(), QStringLiteral("/bin/sh"));
    QCOMPARE(app()->Compilers()->Item(2)->Value(), QStringLiteral("pwdZ_Y"));
}

void TestEditorIntegrity::pressDragRelease_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("releasedOn"); // a key, or "outside"
    QTest::newRow("to another row") << "c3p0v0"
                                    << "c1p0v0"
                                    << "c2p0v0";
    QTest::newRow("back onto the loaded row") << "c3p0v0"
                                              << "c1p0v0"
                                              << "c3p0v0";
    QTest::newRow("out of the tree") << "c3p0v0"
                                     << "c2p0v0"
                                     << "outside";
    // The releasedOn column also takes "below", a point inside the viewport, 3 pixels above its
    // bottom edge, meant to lie under the last row.
    QTest::newRow("to empty space below") << "c1p0v0"
                                          << "c2p0v0"
                                          << "below";
}

void TestEditorIntegrity::pressDragRelease()
{
    QFETCH(QString, loaded);
    QFETCH(QString, pressed);
    QFETCH(QString, releasedOn);
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(loaded);
    QPoint to;
    // 40 pixels past the right edge and 30 above the top, so the button is released outside the
    // viewport.
    if (releasedOn == QLatin1String("outside"))
        to = QPoint(tree()->viewport()->width() + 40, -30);
    else if (releasedOn == QLatin1String("below"))
        to = QPoint(20, tree()->viewport()->height() - 3);
    else
        to = tree()->nodeRect(tree()->nodeByKey(releasedOn)).center();
    pressMoveRelease(pressed, to);
    verifyEditorShowsSelection();

    // Ok writes into the entry shown, which is the selected one.
    const QString key = selectedKey();
    DataNode *shown = modMain::DataNodeFromKey(key);
    const QString value = shown->Value();
    QStringList others;
    for (const DataNodePtr &c : *app()->Compilers())
        others << c->Value();
    m_fixture->typeInValue(QStringLiteral("_D"));
    m_fixture->click(form()->cmdOK);
    QCOMPARE(shown->Value(), value + QStringLiteral("_D"));
    for (int i = 1; i <= app()->Compilers()->Count(); ++i) {
        // Nodes are compared by pointer, so the written one is skipped even if another has the
        // same text. Item counts from 1 and the list from 0, hence i - 1.
        if (app()->Compilers()->Item(i) != shown)
            QCOMPARE(app()->Compilers()->Item(i)->Value(), others.at(i - 1));
    }
}

void TestEditorIntegrity::commandsActOnShownEntry_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("new") << "new";
    QTest::newRow("remove") << "remove";
    QTest::newRow("down arrow") << "down";
}

// After a check-box click on another entry, each command starts from the
// entry the box shows.
void TestEditorIntegrity::commandsActOnShownEntry()
{
    QFETCH(QString, command);
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(QStringLiteral("c2p0v0"));
    // Each command starts with pwdZ_Z pending on the second entry and the latest click on the
    // first.
    m_fixture->typeInValue(QStringLiteral("_Z"));
    m_fixture->clickCheckBox(QStringLiteral("c1p0v0"));
    DataNodes *compilers = app()->Compilers();
    if (command == QLatin1String("cancel")) {
        m_fixture->click(form()->cmdCancel);
        QCOMPARE(form()->txtValue->text(), QStringLiteral("pwdZ"));
        QCOMPARE(selectedKey(), QStringLiteral("c2p0v0"));
    } else if (command == QLatin1String("new")) {
        m_fixture->click(form()->cmdNew);
        QCOMPARE(compilers->Count(), 4);
        // The copy takes the stored pwdZ, not the typed pwdZ_Z, and stands directly after its
        // original, which makes it the third of four.
        QCOMPARE(compilers->Item(3)->Value(), QStringLiteral("pwdZ"));
        QCOMPARE(selectedKey(), QStringLiteral("c3p0v0"));
    } else if (command == QLatin1String("remove")) {
        m_fixture->click(form()->cmdRemove);
        QCOMPARE(compilers->Count(), 2);
        QCOMPARE(compilers->Item(1)->Value(), QStringLiteral("/bin/sh"));
        QCOMPARE(compilers->Item(2)->Value(), QStringLiteral("make"));
    } else {
        // From pwdZ the next row is make. Starting from the ticked /bin/sh, Down would have
        // reached c1p1v0.
        QTest::keyClick(form()->txtValue, Qt::Key_Down);
        QCOMPARE(selectedKey(), QStringLiteral("c3p0v0"));
    }
    verifyEditorShowsSelection();
}

// Should the selection move without a load (code that selects quietly),
// Ok loads the selected entry rather than writing the text into it.
void TestEditorIntegrity::okNeverWritesAnotherEntry()
{
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(QStringLiteral("c2p0v0"));
    m_fixture->typeInValue(QStringLiteral("_W"));
    // The selection moves to /bin/sh while the box still holds pwdZ_W from the second entry. Ok
    // must notice the mismatch: the text is dropped, neither entry changes, and the box then shows
    // /bin/sh.
    tree()->selectNode(tree()->nodeByKey(QStringLiteral("c1p0v0")));
    m_fixture->click(form()->cmdOK);
    QCOMPARE(app()->Compilers()->Item(1)->Value(), QStringLiteral("/bin/sh"));
    QCOMPARE(app()->Compilers()->Item(2)->Value(), QStringLiteral("pwdZ"));
    QVERIFY(!ApplicationProbe::changed(*app()));
    verifyEditorShowsSelection();
}

QTEST_MAIN(TestEditorIntegrity)
#include "test_editorintegrity.moc"
