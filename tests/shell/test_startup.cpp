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

private:
    Application *app() const { return modMain::MainApplication(); }
    ScriptedToolkit *m_toolkit = nullptr;
    QPointer<frmMain> m_form;
};

void TestStartup::init()
{
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(app());
    m_form = app()->form();
}

void TestStartup::cleanup()
{
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
}

void TestStartup::startsInNoProjectState()
{
    frmMain *f = app()->form();
    QVERIFY(f->isVisible());
    QCOMPARE(MainWindowFixture::shownCaption(f),
             QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
    QCOMPARE(f->tabContent->tabCount(), 2);
    QCOMPARE(f->tabContent->tabCaption(1), QStringLiteral("Compilers"));
    QCOMPARE(f->tabContent->tabCaption(2), QStringLiteral("Variables"));
    QCOMPARE(f->tabContent->selectedIndex(), 1);
    QCOMPARE(f->tvwContent->topLevelItemCount(), 0);
    QVERIFY(!f->mnuFileSave->isEnabled());
    QVERIFY(!f->mnuFileSaveAs->isEnabled());
    QVERIFY(!f->mnuFileRun->isEnabled());
    QVERIFY(f->mnuFileNew->isEnabled());
    QVERIFY(f->mnuFileOpen->isEnabled());
    QVERIFY(!f->txtValue->isEnabled());
    QVERIFY(!f->cmdNew->isEnabled());
    QVERIFY(!f->tvwContentFake->isVisible());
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
    QVERIFY(m_toolkit->calls().isEmpty());
}

void TestStartup::controlsAtTheirPlaces_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("tabContent")     << "tabContent"     << QRect(8, 0, 561, 345);
    QTest::newRow("picContent")     << "picContent"     << QRect(16, 24, 545, 313);
    QTest::newRow("tvwContent")     << "tvwContent"     << QRect(0, 0, 524, 281);
    QTest::newRow("tvwContentFake") << "tvwContentFake" << QRect(0, 0, 524, 281);
    QTest::newRow("udnMove")        << "udnMove"        << QRect(528, 0, 16, 281);
    QTest::newRow("cmdNew")         << "cmdNew"         << QRect(0, 288, 41, 17);
    QTest::newRow("cmdRemove")      << "cmdRemove"      << QRect(48, 288, 57, 17);
    QTest::newRow("txtValue")       << "txtValue"       << QRect(112, 288, 337, 19);
    QTest::newRow("cmdOK")          << "cmdOK"          << QRect(456, 288, 33, 17);
    QTest::newRow("cmdCancel")      << "cmdCancel"      << QRect(496, 288, 49, 17);
    // clang-format on
}

void TestStartup::controlsAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto *widget = app()->form()->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    // A larger window moves nothing.
    app()->form()->resize(900, 700);
    QCoreApplication::processEvents();
    QCOMPARE(widget->geometry(), geometry);
}

void TestStartup::menuCaptions_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("new")     << "mnuFileNew"        << "&New"        << QKeySequence(QStringLiteral("Ctrl+N"));
    QTest::newRow("open")    << "mnuFileOpen"       << "O&pen"       << QKeySequence(QStringLiteral("Ctrl+O"));
    QTest::newRow("save")    << "mnuFileSave"       << "&Save"       << QKeySequence(QStringLiteral("Ctrl+S"));
    QTest::newRow("save as") << "mnuFileSaveAs"     << "Save &as"    << QKeySequence(QStringLiteral("Ctrl+Shift+S"));
    QTest::newRow("run")     << "mnuFileRun"        << "&Run"        << QKeySequence(QStringLiteral("F5"));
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
    auto *action = app()->form()->findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
}

void TestStartup::exitWithoutProjectEndsWithoutPrompt()
{
    QPointer<frmExec> output = app()->Execution()->form();
    app()->form()->mnuFileExit->trigger();
    QVERIFY(m_toolkit->calls().isEmpty());
    QVERIFY(!app());
    // The teardown runs from the event loop, after the handler returned.
    QTRY_VERIFY(m_form.isNull());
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
    ApplicationProbe::changed(*a) = true;
    a->Compilers()->Add(QStringLiteral("gcc"));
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
    QCoreApplication::processEvents();
    QVERIFY(!m_form.isNull());
    QVERIFY(m_form->isVisible());
}

void TestStartup::closeBoxCancelledKeepsWindowOpen()
{
    ApplicationProbe::changed(*app()) = true;
    m_toolkit->answerMessage(MsgAnswer::Cancel);
    QVERIFY(!app()->form()->close());
    QCoreApplication::processEvents();
    QVERIFY(app());
    QVERIFY(m_form && m_form->isVisible());
    QCOMPARE(m_toolkit->messages().size(), 1);
}

void TestStartup::closeBoxAnsweredNoEnds()
{
    ApplicationProbe::changed(*app()) = true;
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
    m_toolkit->reset();
    modMain::Main(
        {QStringLiteral("/nonexistent/first.kst"), QStringLiteral("/nonexistent/second.kst")});
    QVERIFY(app());
    m_form = app()->form();
    QCOMPARE(m_toolkit->messages().size(), 1);
    const QString text = m_toolkit->messages().first().text;
    QVERIFY2(text.contains(QStringLiteral("/nonexistent/first.kst")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("second.kst")), qPrintable(text));
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
