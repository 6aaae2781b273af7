/*
 * Checks the application from start-up to teardown, with a scripted toolkit in place of real
 * message boxes and dialogs. init starts it through modMain::Main without arguments before each
 * test, and cleanup shuts it down, so no test sees another's state. Tests that need other
 * arguments shut down, reset the toolkit and call Main again. An answer is prepared on the toolkit
 * before the action that asks, and the recorded calls are checked afterwards. On quitting, the
 * application pointer is null at once, while the form goes later from the event loop.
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
#include "mainwindowfixture.h"
#include "scriptedtoolkit.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Start-up, the no-project state, Quit and the teardown, driven through
// Main as the program does it.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startsInNoProjectState();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void menuCaptions_data();
    void menuCaptions();
    void exitWithoutProjectEndsWithoutPrompt();
    void quitUnchangedAsksNothing();
    void quitChangedCancelledKeepsEverything();
    void closeBoxCancelledKeepsWindowOpen();
    void closeBoxAnsweredNoEnds();
    void secondArgumentIsIgnored();
    void doubleDashEndsTheOptions();

private:
    // Asked for anew on each use, because it becomes null as soon as the application has quit.
    Application *app() const { return modMain::MainApplication(); }
    ScriptedToolkit *m_toolkit = nullptr;
    // Turns null when the form is deleted, so a test can wait for the teardown without holding a
    // dangling pointer.
    QPointer<frmMain> m_form;
};

void TestStartup::init()
{
    // Made before Main, because start-up itself can show a message, as it does for a file that
    // cannot be opened.
    m_toolkit = new ScriptedToolkit;
    // Comes before Main because controlsAtTheirPlaces counts on the window's first size and itself
    // resizes the window.
    MainWindowFixture::forgetWindowPlacements();
    modMain::Main({});
    QVERIFY(app());
    m_form = app()->form();
}

void TestStartup::cleanup()
{
    // Runs even after a test that has already quit, so Shutdown must accept that there is no
    // application left. The toolkit is deleted last, as the application shows its messages through
    // it.
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
}

void TestStartup::startsInNoProjectState()
{
    frmMain *f = app()->form();
    QVERIFY(f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
    QCOMPARE(f->tabContent->tabCount(), 2);
    // Tabs are counted from 1 here: with two tabs the valid indexes are 1 and 2, and selectedIndex
    // 1 is Compilers.
    QCOMPARE(f->tabContent->tabCaption(1), QStringLiteral("Compilers"));
    QCOMPARE(f->tabContent->tabCaption(2), QStringLiteral("Variables"));
    QCOMPARE(f->tabContent->selectedIndex(), 1);
    QCOMPARE(f->tvwContent->model()->rowCount(), 0);
    QVERIFY(!f->mnuFileSave->isEnabled());
    QVERIFY(!f->mnuFileSaveAs->isEnabled());
    QVERIFY(!f->mnuFileRun->isEnabled());
    QVERIFY(f->mnuFileNew->isEnabled());
    QVERIFY(f->mnuFileOpen->isEnabled());
    QVERIFY(!f->txtValue->isEnabled());
    QVERIFY(!f->cmdNew->isEnabled());
    // The tree is the model's view and is never rebuilt: no cover stands in.
    QVERIFY(!f->findChild<QWidget *>(QStringLiteral("tvwContentFake")));
    QCOMPARE(app()->ContentActive(), 1);
    QVERIFY(app()->Compilers());
    QCOMPARE(app()->Compilers()->DataNodesType(), int(dnsCompilers));
    QCOMPARE(app()->Compilers()->Count(), 0);
    QVERIFY(app()->Variables());
    QCOMPARE(app()->Variables()->DataNodesType(), int(dnsVariables));
    QCOMPARE(app()->Variables()->Count(), 0);
    QVERIFY(app()->Execution());
    // The output window exists but stays hidden until a run or an echo.
    QVERIFY(app()->Execution()->form());
    QVERIFY(!app()->Execution()->form()->isVisible());
    QCOMPARE(app()->Execution()->form()->windowTitle(),
             QStringLiteral("[Output] - Kestrune " KESTRUNE_VERSION_STRING));
    // A start without arguments shows no message box and no file dialog.
    QVERIFY(m_toolkit->calls().isEmpty());
}

void TestStartup::controlsAtTheirPlaces_data()
{
    // clang-format off
    // Where each control stands in the window's first size, and how much of
    // the room a larger window adds to its left, top, width and height:
    // the tree and the value box grow, the buttons keep their size and
    // stay at the bottom (Ok and Cancel at the right).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Not a rectangle but four factors, each 0 or 1, that multiply the extra width (left and
    // width) or the extra height (top and height).
    QTest::addColumn<QRect>("growth");
    QTest::newRow("tabContent")     << "tabContent"     << QRect(8, 0, 561, 345)   << QRect(0, 0, 1, 1);
    QTest::newRow("picContent")     << "picContent"     << QRect(16, 24, 545, 313) << QRect(0, 0, 1, 1);
    // Positions are relative to the parent widget, not to the window, which is why a control
    // inside the tab page can start at 0, 0.
    QTest::newRow("tvwContent")     << "tvwContent"     << QRect(0, 0, 524, 281)   << QRect(0, 0, 1, 1);
    QTest::newRow("udnMove")        << "udnMove"        << QRect(528, 0, 16, 281)  << QRect(1, 0, 0, 1);
    QTest::newRow("cmdNew")         << "cmdNew"         << QRect(0, 288, 41, 17)   << QRect(0, 1, 0, 0);
    QTest::newRow("cmdRemove")      << "cmdRemove"      << QRect(48, 288, 57, 17)  << QRect(0, 1, 0, 0);
    QTest::newRow("txtValue")       << "txtValue"       << QRect(112, 288, 337, 19) << QRect(0, 1, 1, 0);
    QTest::newRow("cmdOK")          << "cmdOK"          << QRect(456, 288, 33, 17) << QRect(1, 1, 0, 0);
    QTest::newRow("cmdCancel")      << "cmdCancel"      << QRect(496, 288, 49, 17) << QRect(1, 1, 0, 0);
    // clang-format on
}

void TestStartup::controlsAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QRect, growth);
    auto *widget = app()->form()->findChild<QWidget *>(name);
    QVERIFY(widget);
    // The cover is laid out as the tree is, once it is shown.
    widget->setVisible(true);
    // The central widget is measured rather than the window, so the height of the menu bar does
    // not enter the numbers.
    QWidget *client = app()->form()->centralWidget();
    QTRY_COMPARE(client->size(), QSize(577, 353));
    // Waits until the first layout has settled, because the growth below is reckoned from these
    // values.
    QTRY_COMPARE(widget->geometry(), geometry);
    // A larger window gives its extra room to the tree and the value box.
    const QSize before = client->size();
    // The size is added to the window's outer size. What surrounds the central widget keeps its
    // own, so the central widget gains the same amount: 577 x 353 becomes 900 x 700.
    app()->form()->resize(app()->form()->size() + QSize(323, 347));
    QTRY_COMPARE(client->size(), before + QSize(323, 347));
    const int dx = 323;
    const int dy = 347;
    // For txtValue, 112, 288, 337 x 19 with the factors 0, 1, 1, 0 becomes 112, 635, 660 x 19: it
    // moves down by 347 and widens by 323.
    QTRY_COMPARE(widget->geometry(),
                 QRect(geometry.x() + growth.x() * dx, geometry.y() + growth.y() * dy,
                       geometry.width() + growth.width() * dx,
                       geometry.height() + growth.height() * dy));
}

void TestStartup::menuCaptions_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The caption is compared with its ampersand, so a changed access key fails the row as well.
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("new")     << "mnuFileNew"        << "&New"        << QKeySequence(QStringLiteral("Ctrl+N"));
    QTest::newRow("open")    << "mnuFileOpen"       << "O&pen"       << QKeySequence(QStringLiteral("Ctrl+O"));
    QTest::newRow("save")    << "mnuFileSave"       << "&Save"       << QKeySequence(QStringLiteral("Ctrl+S"));
    QTest::newRow("save as") << "mnuFileSaveAs"     << "Save &as"    << QKeySequence(QStringLiteral("Ctrl+Shift+S"));
    QTest::newRow("run")     << "mnuFileRun"        << "&Run"        << QKeySequence(QStringLiteral("F5"));
    // An empty sequence checks that this action has no shortcut at all.
    QTest::newRow("output")  << "mnuFileShowOutput" << "Show &output" << QKeySequence();
    QTest::newRow("exit")    << "mnuFileExit"       << "E&xit"       << QKeySequence(QStringLiteral("Ctrl+Q"));
    QTest::newRow("info")    << "mnuHelpInfo"       << "&Info"       << QKeySequence(QStringLiteral("F1"));
    // clang-format on
}

void TestStartup::menuCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    // Looked up by object name; an action that was renamed gives null and fails on the next line
    // instead of crashing.
    auto *action = app()->form()->findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
}

void TestStartup::exitWithoutProjectEndsWithoutPrompt()
{
    // Taken before the exit, since afterwards there is no application to ask for its output
    // window.
    QPointer<frmExec> output = app()->Execution()->form();
    app()->form()->mnuFileExit->trigger();
    QVERIFY(m_toolkit->calls().isEmpty());
    // Not a waiting check: the application must be gone by the time trigger() returns.
    QVERIFY(!app());
    // The teardown runs from the event loop, after the handler returned.
    QTRY_VERIFY(m_form.isNull());
    // Needs no wait of its own, as the output window has to be gone by the time the main form is.
    QVERIFY(output.isNull());
}

void TestStartup::quitUnchangedAsksNothing()
{
    QVERIFY(app()->Quit());
    QVERIFY(m_toolkit->calls().isEmpty());
    QVERIFY(!modMain::MainApplication());
    QTRY_VERIFY(m_form.isNull());
}

void TestStartup::quitChangedCancelledKeepsEverything()
{
    Application *a = app();
    // The flag is set directly through the probe. The entry added next is there to show that the
    // data survives a cancelled quit.
    ApplicationProbe::changed(*a) = true;
    a->Compilers()->Add(QStringLiteral("gcc"));
    // Has to be prepared first, because Quit asks and takes the answer within the same call.
    m_toolkit->answerMessage(MsgAnswer::Cancel);
    QVERIFY(!a->Quit());
    QCOMPARE(m_toolkit->messages().size(), 1);
    const ScriptedToolkit::Call ask = m_toolkit->messages().first();
    QCOMPARE(ask.text, QStringLiteral("The file was changed.\nDo you want to save it?"));
    QCOMPARE(ask.buttons, MsgButtons::YesNoCancel);
    QCOMPARE(ask.icon, MsgIcon::None);
    QCOMPARE(ask.title, QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
    QCOMPARE(modMain::MainApplication(), a);
    QVERIFY(ApplicationProbe::changed(*a));
    QCOMPARE(a->Compilers()->Count(), 1);
    // A teardown would run from the event loop, so the loop gets a turn here; without it a window
    // about to be deleted would still pass the checks below.
    QCoreApplication::processEvents();
    QVERIFY(!m_form.isNull());
    QVERIFY(m_form->isVisible());
}

void TestStartup::closeBoxCancelledKeepsWindowOpen()
{
    ApplicationProbe::changed(*app()) = true;
    m_toolkit->answerMessage(MsgAnswer::Cancel);
    // close() returns false when the window refuses to close, which is how Cancel shows itself
    // here.
    QVERIFY(!app()->form()->close());
    QCoreApplication::processEvents();
    QVERIFY(app());
    QVERIFY(m_form && m_form->isVisible());
    QCOMPARE(m_toolkit->messages().size(), 1);
}

void TestStartup::closeBoxAnsweredNoEnds()
{
    ApplicationProbe::changed(*app()) = true;
    // No means leaving without saving, so the close goes through although the project was changed.
    m_toolkit->answerMessage(MsgAnswer::No);
    QVERIFY(app()->form()->close());
    QVERIFY(!app());
    QTRY_VERIFY(m_form.isNull());
    QCOMPARE(m_toolkit->unexpectedCalls(), 0);
}

void TestStartup::secondArgumentIsIgnored()
{
    // Restart with two arguments: only the first is opened (and fails here,
    // since the file does not exist; the second is never looked at).
    modMain::Shutdown();
    // Clears the record, so that the one message expected below can only come from the second
    // start.
    m_toolkit->reset();
    modMain::Main(
        {QStringLiteral("/nonexistent/first.kst"), QStringLiteral("/nonexistent/second.kst")});
    QVERIFY(app());
    // The form noted in init belonged to the application just shut down.
    m_form = app()->form();
    // Opening the second name as well would fail too and add a second message.
    QCOMPARE(m_toolkit->messages().size(), 1);
    const QString text = m_toolkit->messages().first().text;
    QVERIFY2(text.contains(QStringLiteral("/nonexistent/first.kst")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("second.kst")), qPrintable(text));
}

// A project file whose name looks like an option follows "--".
void TestStartup::doubleDashEndsTheOptions()
{
    modMain::Shutdown();
    m_toolkit->reset();
    modMain::Main({QStringLiteral("--"), QStringLiteral("/nonexistent/-v")});
    QVERIFY(app());
    m_form = app()->form();
    QCOMPARE(m_toolkit->messages().size(), 1);
    const QString text = m_toolkit->messages().first().text;
    // The message must quote the argument after the "--", which shows that the "--" itself was not
    // taken as the file name.
    QVERIFY2(text.contains(QStringLiteral("/nonexistent/-v")), qPrintable(text));
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
