/*
 * Drives the main window through simulated clicks and keys, then compares what the widgets show
 * with what the model holds and with the flag that marks unsaved changes. Each test starts from
 * the fixture's window, and those that need a project fill it from short text descriptions of
 * compilers and variables. Answers to file dialogs and message boxes are queued on the scripted
 * toolkit before the action that asks for them, because the action runs through to its end. Tests
 * that close the window hold it by QPointer, since both the application object and the window go
 * away.
 */
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/tabstrip.h"
#include "app/content/valuebox.h"
#include "app/output/frmexec.h"
#include "app/run/execution.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "kestrune_version.h"
#include "mainwindowtestcase.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The window frame on the real window: tabs, write-back of expansion and
// ticks, closing, the Info box, the icon and the keyboard shortcuts.
class TestFrame : public MainWindowTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots as tests, but one ending in _data only supplies the rows for the
    // test of the same name.
    void tabSwitchDropsPendingEdit();
    void clickingShownTabDoesNothing();
    void tabSwitchWithoutProject();
    void tickingValueClearsSiblings_data();
    void tickingValueClearsSiblings();
    void untickingCompilerLeavesSiblings();
    void marksSetByCodeRaiseNoNodeCheck();
    void collapseSurvivesTabSwitch();
    void collapseDoesNotSurviveSaveAndReopen();
    void closeWithChanges_data();
    void closeWithChanges();
    void closeAnsweredYesSaves();
    void closeAnsweredYesWithSaveCancelledStaysOpen();
    void exitWithoutChangesCloses();
    void f1ShowsInfoBox();
    void iconOnBothWindows();
    void shortcutsFire_data();
    void shortcutsFire();
};

namespace {
// "|" separates compilers, ":" starts the parameters, ";" separates them, "=" starts the values
// and "," separates those. Node keys count from 1 on each level, with 0 for a level not reached:
// c1p0v0 is gcc, c1p1v0 its -O, c2p0v0 is ld and c2p1v0 its -L.
const QString Compilers = QStringLiteral("gcc:-O=2,0;-o=out|ld:-L=lib");
// On tab 2 the same key form counts variables, so c2p0v0 is OPT there and ld on tab 1.
const QString Variables = QStringLiteral("SRC=a.c,b.c|OPT=-O2");

// Clicks the branch arrow in front of a node, as the user opens or closes it.
void clickBranch(ContentTree *tree, DataNode *node)
{
    // The arrow lies outside the node's own rectangle, in the indentation to its left, so the
    // click aims half an indentation before the left edge at mid-height. The rectangle is in
    // viewport coordinates, which is why the viewport gets the click.
    const QRect rect = tree->nodeRect(node);
    const QPoint arrow(rect.left() - tree->indentation() / 2, rect.center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, arrow);
}
} // namespace

// An edit that was typed but not confirmed with OK is lost on a tab switch, without touching the
// model or the changed flag. Each tab also gets its own last selection back.
void TestFrame::tabSwitchDropsPendingEdit()
{
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickTab(2);
    m_fixture->clickNode(QStringLiteral("c2p0v0")); // OPT, remembered for the tab
    m_fixture->clickTab(1);
    m_fixture->clickNode(QStringLiteral("c1p1v0"));
    m_fixture->typeInValue(QStringLiteral("typed"));
    QVERIFY(ApplicationProbe::editPending(*app()));

    m_fixture->clickTab(2);
    QCOMPARE(app()->ContentActive(), 2);
    QCOMPARE(ContentTree::keyOf(tree()->selectedNode()), QStringLiteral("c2p0v0"));
    QCOMPARE(form()->txtValue->text(), QStringLiteral("OPT"));
    QVERIFY(form()->txtValue->isEnabled());
    QVERIFY(!ApplicationProbe::editPending(*app()));
    QVERIFY(!form()->cmdOK->isEnabled());
    QVERIFY(!ApplicationProbe::changed(*app()));
    // The typed text never reached the model: the parameter is still "-O", not "-Otyped".
    QCOMPARE(app()->Compilers()->Item(1)->Childs()->Item(1)->Value(), QStringLiteral("-O"));

    // Going back reads the value from the model again, so the dropped text does not reappear.
    m_fixture->clickTab(1);
    QCOMPARE(ContentTree::keyOf(tree()->selectedNode()), QStringLiteral("c1p1v0"));
    QCOMPARE(form()->txtValue->text(), QStringLiteral("-O"));
    QVERIFY(!ApplicationProbe::changed(*app()));
}

void TestFrame::clickingShownTabDoesNothing()
{
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(QStringLiteral("c1p1v0"));
    m_fixture->typeInValue(QStringLiteral("kept"));
    // The node's address is kept because equal keys or counts alone would not tell a rebuilt tree
    // from an untouched one.
    DataNode *first = tree()->nodeAt(1);
    const int nodes = tree()->nodeCount();
    m_fixture->clickTab(1);
    QCOMPARE(tree()->nodeAt(1), first); // not rebuilt
    QCOMPARE(tree()->nodeCount(), nodes);
    // Typing appends to the selected value: "-O" and "kept" give "-Okept", still pending after the
    // click.
    QCOMPARE(form()->txtValue->text(), QStringLiteral("-Okept"));
    QVERIFY(ApplicationProbe::editPending(*app()));
}

// Without a project the tab still changes, but the tree is empty and the value box and New button
// are disabled.
void TestFrame::tabSwitchWithoutProject()
{
    m_fixture->clickTab(2);
    QCOMPARE(app()->ContentActive(), 2);
    QCOMPARE(tree()->nodeCount(), 0);
    QVERIFY(!tree()->selectedNode());
    QVERIFY(!form()->txtValue->isEnabled());
    QCOMPARE(form()->txtValue->text(), QString());
    QVERIFY(!form()->cmdNew->isEnabled());
    // A project made later is shown on the tab chosen before.
    form()->mnuFileNew->trigger();
    QCOMPARE(app()->ContentActive(), 2);
    QCOMPARE(form()->tabContent->selectedIndex(), 2);
    QCOMPARE(form()->txtValue->text(), QStringLiteral("FILE1"));
}

void TestFrame::tickingValueClearsSiblings_data()
{
    QTest::addColumn<bool>("withSpace"); // else as the view does on a click on the box
    QTest::newRow("click on the box") << false;
    QTest::newRow("space key") << true;
}

void TestFrame::tickingValueClearsSiblings()
{
    QFETCH(bool, withSpace);
    // Three values under one parameter, with the third active at the start, so that ticking the
    // first has a mark to take away.
    m_fixture->newProject(QStringLiteral("gcc:-O=1,2,3"), Variables);
    DataNodes *values = app()->Compilers()->Item(1)->Childs()->Item(1)->Childs();
    QVERIFY(values->Item(3)->Active());
    DataNode *first = tree()->nodeByKey(QStringLiteral("c1p1v1"));
    // The spy is set up after the project is built, so it counts only what the click or key
    // causes.
    QSignalSpy checks(tree(), &ContentTree::nodeCheck);
    if (withSpace) {
        // The space key acts on the view's current node, so the node is clicked first to make it
        // current.
        m_fixture->clickNode(first);
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Space);
    } else {
        m_fixture->clickCheckBox(QStringLiteral("c1p1v1"));
    }
    QCOMPARE(checks.count(), 1); // the siblings' marks follow without events
    // The model and the tree's marks are checked separately, since one could follow the click
    // without the other.
    QVERIFY(values->Item(1)->Active());
    QVERIFY(!values->Item(2)->Active());
    QVERIFY(!values->Item(3)->Active());
    QVERIFY(tree()->isNodeChecked(first));
    QVERIFY(!tree()->isNodeChecked(tree()->nodeByKey(QStringLiteral("c1p1v2"))));
    QVERIFY(!tree()->isNodeChecked(tree()->nodeByKey(QStringLiteral("c1p1v3"))));
    QVERIFY(ApplicationProbe::changed(*app()));
}

// Compilers are ticked independently, unlike the values of a parameter. The middle one of three is
// used so that a neighbour on either side would show a wrong clearing.
void TestFrame::untickingCompilerLeavesSiblings()
{
    m_fixture->newProject(QStringLiteral("gcc|ld|cd"), Variables);
    m_fixture->clickCheckBox(QStringLiteral("c2p0v0"));
    QVERIFY(app()->Compilers()->Item(1)->Active());
    QVERIFY(!app()->Compilers()->Item(2)->Active());
    QVERIFY(app()->Compilers()->Item(3)->Active());
    QVERIFY(ApplicationProbe::changed(*app()));
    // Ticking a compiler again clears nobody.
    m_fixture->clickCheckBox(QStringLiteral("c2p0v0"));
    QVERIFY(app()->Compilers()->Item(1)->Active());
    QVERIFY(app()->Compilers()->Item(2)->Active());
}

// Only the user's ticks may raise nodeCheck. Marks set through Refresh() or setNodeChecked() stay
// silent and leave the project unchanged, otherwise merely showing a project would mark it as
// changed.
void TestFrame::marksSetByCodeRaiseNoNodeCheck()
{
    m_fixture->newProject(QStringLiteral("gcc:-O=1,2"), Variables);
    QSignalSpy checks(tree(), &ContentTree::nodeCheck);
    app()->Compilers()->Item(1)->SetActive(false);
    app()->Refresh();
    tree()->setNodeChecked(tree()->nodeAt(3), true);
    QCOMPARE(checks.count(), 0);
    QVERIFY(!ApplicationProbe::changed(*app()));
    // Node 1 is gcc: its mark did follow the model, so the silence above is not for want of an
    // update.
    QVERIFY(!tree()->isNodeChecked(tree()->nodeAt(1)));
}

void TestFrame::collapseSurvivesTabSwitch()
{
    m_fixture->newProject(Compilers, Variables);
    // The selection stays outside the branch being closed, so collapsing cannot hide the selected
    // node.
    m_fixture->clickNode(QStringLiteral("c2p1v0")); // outside gcc
    DataNode *gcc = tree()->nodeByKey(QStringLiteral("c1p0v0"));
    clickBranch(tree(), gcc);
    QVERIFY(!tree()->isNodeExpanded(gcc));
    // The collapse is written to the model at once, which is what lets it outlast the tab switch,
    // but it does not count as a change to the project.
    QVERIFY(!app()->Compilers()->Item(1)->Expanded());
    QVERIFY(!ApplicationProbe::changed(*app()));

    m_fixture->clickTab(2);
    m_fixture->clickTab(1);
    // Nodes are looked up by key again, because pointers from before the switch may belong to a
    // tree that has been rebuilt.
    QVERIFY(!tree()->isNodeExpanded(tree()->nodeByKey(QStringLiteral("c1p0v0"))));
    QVERIFY(tree()->isNodeExpanded(tree()->nodeByKey(QStringLiteral("c2p0v0"))));
    QCOMPARE(ContentTree::keyOf(tree()->selectedNode()), QStringLiteral("c2p1v0"));

    // Opening it again is written back too.
    clickBranch(tree(), tree()->nodeByKey(QStringLiteral("c1p0v0")));
    QVERIFY(app()->Compilers()->Item(1)->Expanded());
    QVERIFY(!ApplicationProbe::changed(*app()));
}

// Expansion lives in the model only while the project is open: after reopening, gcc is expanded
// again and the first node is selected.
void TestFrame::collapseDoesNotSurviveSaveAndReopen()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("collapsed.kst"));
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(QStringLiteral("c2p1v0"));
    clickBranch(tree(), tree()->nodeByKey(QStringLiteral("c1p0v0")));
    QVERIFY(!app()->Compilers()->Item(1)->Expanded());
    // The project has no file name yet, so Ctrl+S asks for one and takes this queued path.
    m_fixture->toolkit().answerDialog(path);
    QTest::keyClick(form(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(path));
    QVERIFY(!ApplicationProbe::changed(*app()));

    m_fixture->toolkit().answerDialog(path);
    QTest::keyClick(form(), Qt::Key_O, Qt::ControlModifier);
    // Nothing left in the queue means that both dialogs really were asked for, so the project
    // below comes from the file.
    QCOMPARE(m_fixture->toolkit().pendingAnswers(), 0);
    QVERIFY(app()->Compilers()->Item(1)->Expanded());
    QVERIFY(tree()->isNodeExpanded(tree()->nodeByKey(QStringLiteral("c1p0v0"))));
    QCOMPARE(ContentTree::keyOf(tree()->selectedNode()), QStringLiteral("c1p0v0"));
}

void TestFrame::closeWithChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    // The answer travels as an int and is turned back into MsgAnswer in the test. Yes has tests of
    // its own, since it also involves saving.
    QTest::newRow("cancel") << int(MsgAnswer::Cancel) << false;
    QTest::newRow("no") << int(MsgAnswer::No) << true;
}

void TestFrame::closeWithChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(QStringLiteral("c2p0v0"));
    // "ld" becomes "ld2", and OK writes it to the model, which sets the changed flag.
    m_fixture->typeInValue(QStringLiteral("2"));
    m_fixture->click(form()->cmdOK);
    QVERIFY(ApplicationProbe::changed(*app()));
    QPointer<frmMain> window = form();
    m_fixture->toolkit().answerMessage(MsgAnswer(answer));
    QCOMPARE(window->close(), closes);
    QCOMPARE(m_fixture->toolkit().messages().size(), 1);
    QCOMPARE(m_fixture->toolkit().messages().first().text,
             QStringLiteral("The file was changed.\nDo you want to save it?"));
    if (closes) {
        QVERIFY(!app());
        // The window is deleted only after close() has returned, so the check waits while events
        // are processed.
        QTRY_VERIFY(window.isNull());
    } else {
        // Whatever the refused close may have posted gets its turn before the window is checked.
        QCoreApplication::processEvents();
        QVERIFY(window && window->isVisible());
        QVERIFY(app());
        QCOMPARE(app()->Compilers()->Item(2)->Value(), QStringLiteral("ld2"));
        QVERIFY(ApplicationProbe::changed(*app()));
    }
}

void TestFrame::closeAnsweredYesSaves()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("saved.kst"));
    m_fixture->newProject(Compilers, Variables);
    m_fixture->toolkit().answerDialog(path);
    // Saving once gives the project a file name, so that Yes can later save without a dialog. The
    // check for unexpected calls below relies on this.
    QVERIFY(app()->FileSaveAs());
    m_fixture->clickNode(QStringLiteral("c2p0v0"));
    m_fixture->typeInValue(QStringLiteral(".bfd"));
    m_fixture->click(form()->cmdOK);
    QPointer<frmMain> window = form();
    m_fixture->toolkit().answerMessage(MsgAnswer::Yes);
    QVERIFY(window->close());
    QVERIFY(!app());
    QTRY_VERIFY(window.isNull());
    QCOMPARE(m_fixture->toolkit().unexpectedCalls(), 0);

    // The saved file holds the change.
    m_fixture.reset();
    // The old fixture is destroyed first: assigning alone would build the new window while the old
    // one still existed.
    m_fixture = std::make_unique<MainWindowFixture>();
    QVERIFY(app()->FileOpen(path));
    QCOMPARE(app()->Compilers()->Item(2)->Value(), QStringLiteral("ld.bfd"));
}

void TestFrame::closeAnsweredYesWithSaveCancelledStaysOpen()
{
    m_fixture->newProject(Compilers, Variables);
    // The probe hands out a reference to the flag, so the test can set it without making an edit.
    ApplicationProbe::changed(*app()) = true;
    m_fixture->toolkit().answerMessage(MsgAnswer::Yes);
    m_fixture->toolkit().cancelDialog(); // the unnamed project asks for a name
    // Cancelling the file dialog cancels the close as well, and the project stays marked as
    // changed.
    QVERIFY(!form()->close());
    QCoreApplication::processEvents();
    QVERIFY(app());
    QVERIFY(form()->isVisible());
    QVERIFY(ApplicationProbe::changed(*app()));
    QCOMPARE(m_fixture->toolkit().pendingAnswers(), 0);
}

void TestFrame::exitWithoutChangesCloses()
{
    m_fixture->newProject(Compilers, Variables);
    QPointer<frmMain> window = form();
    form()->mnuFileExit->trigger();
    // A new project counts as unchanged, so Exit asks nothing.
    QVERIFY(m_fixture->toolkit().calls().isEmpty());
    QVERIFY(!app());
    QTRY_VERIFY(window.isNull());
}

void TestFrame::f1ShowsInfoBox()
{
    QTest::keyClick(form(), Qt::Key_F1);
    QCOMPARE(m_fixture->toolkit().calls().size(), 1);
    const ScriptedToolkit::Call about = m_fixture->toolkit().calls().first();
    QCOMPARE(about.kind, ScriptedToolkit::Kind::About);
    // The literals are joined at compile time, so the version macro must itself be a string
    // literal.
    QCOMPARE(about.title, QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
    QVERIFY(about.hasPicture);
    QVERIFY(!about.text.isEmpty()); // the notice line
    QCOMPARE(about.lines.size(), 3);
    QVERIFY(!about.lines.at(0).isEmpty());
    QCOMPARE(about.lines.at(1), QStringLiteral("This is a compiler controller,"));
    QCOMPARE(about.lines.at(2),
             QStringLiteral("i.e. it controlls compiler invocation and parameters."));
    QVERIFY(app()); // nothing else happened
    QVERIFY(!ApplicationProbe::changed(*app()));
}

void TestFrame::iconOnBothWindows()
{
    // The two forms have different types, and the list needs a common one, hence the casts.
    for (QWidget *window :
         {static_cast<QWidget *>(form()), static_cast<QWidget *>(app()->Execution()->form())}) {
        const QIcon icon = window->windowIcon();
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));
        // QIcon does not scale images up, so a full-size pixmap needs an image at least that
        // large.
        QCOMPARE(icon.pixmap(32, 32).size(), QSize(32, 32));
    }
}

void TestFrame::shortcutsFire_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The first column is the action's object name, by which the test finds it. Modifiers of 0
    // mean the key alone.
    QTest::newRow("new") << "mnuFileNew" << int(Qt::Key_N) << int(Qt::ControlModifier);
    QTest::newRow("open") << "mnuFileOpen" << int(Qt::Key_O) << int(Qt::ControlModifier);
    QTest::newRow("save") << "mnuFileSave" << int(Qt::Key_S) << int(Qt::ControlModifier);
    QTest::newRow("save as") << "mnuFileSaveAs" << int(Qt::Key_S)
                             << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("run") << "mnuFileRun" << int(Qt::Key_F5) << 0;
    QTest::newRow("exit") << "mnuFileExit" << int(Qt::Key_Q) << int(Qt::ControlModifier);
    QTest::newRow("info") << "mnuHelpInfo" << int(Qt::Key_F1) << 0;
}

void TestFrame::shortcutsFire()
{
    QFETCH(QString, action);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // A project with nothing active: Run has no command line to start.
    m_fixture->newProject(QStringLiteral("gcc"), Variables);
    app()->Compilers()->Item(1)->SetActive(false);
    app()->Refresh();
    // The file commands may ask for a file name: the dialog is cancelled.
    m_fixture->toolkit().cancelDialog();
    // Rows ask for differing numbers of dialogs, so an unused cancel may remain and is not
    // checked.
    m_fixture->toolkit().cancelDialog();
    auto *item = form()->findChild<QAction *>(action);
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    QSignalSpy triggered(item, &QAction::triggered);
    QTest::keyClick(form(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Exactly one: a key sequence shared by two enabled actions would be ambiguous in Qt and
    // trigger neither.
    QCOMPARE(triggered.count(), 1);
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// at the end.
QTEST_MAIN(TestFrame)
#include "test_frame.moc"
