// What the window does when the user acts on a run in progress: a second
// Run, Exit or closing the window, Stop at first failure and Run selected.
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/output/frmexec.h"
#include "app/output/outputview.h"
#include "app/run/execution.h"
#include "app/run/runsettings.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "core/model/nodekey.h"
#include "core/run/groupstopper.h"
#include "kestrune_version.h"
#include "processprobe.h"
#include "runtexts.h"
#include "scriptedtoolkit.h"

#include <QAction>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>

using namespace RunTexts;
using namespace ProcessProbe;

namespace {

const QString Helper = QStringLiteral(KESTRUNE_TEST_CHILD);
const QString StillRunningQuestion =
    QStringLiteral("Still running!\nStop the current run and start again?");
const QString ExitQuestion = QStringLiteral("A run is in progress.\nStop it and exit?");
// Stopping a run whose child ignores nothing takes far less; a hung test
// releases its child after this long.
const int SafetyReleaseMs = 10000;

} // namespace

class TestRunControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void secondRunLeavesTheRunAlone_data();
    void secondRunLeavesTheRunAlone();
    void secondRunAnsweredYesStartsAgain();
    void exitDuringARun_data();
    void exitDuringARun();
    void stopAtFirstFailure_data();
    void stopAtFirstFailure();
    void stopAtFirstFailureIsRemembered();
    void runSelected_data();
    void runSelected();
    void runSelectedWithoutACompiler();
    void runSelectedRunsInTheFolderOfAFullRun();
    void runKeysWorkInTheOutputWindow_data();
    void runKeysWorkInTheOutputWindow();

private:
    Application *app() const { return modMain::MainApplication(); }
    Execution *runner() const { return app()->Execution(); }
    QString text() const { return steady(runner()->form()->txtOutput->text()); }
    DataNode *addCompiler(const QStringList &items);
    // The helper's pid once it waits at "hold"; 0 before.
    qint64 heldPid() const;
    // A safety net for a test that fails: after a while, releases or ends
    // every step still running, so that the test ends instead of hanging.
    void releaseLater(QObject *scope);

    QTemporaryDir m_settings;
    ScriptedToolkit *m_toolkit = nullptr;
};

void TestRunControl::initTestCase()
{
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    // A stopped child goes at SIGTERM; the grace time only bounds a failure.
    GroupStopper::setDefaultGraceMs(300);
}

void TestRunControl::init()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrune"),
              QStringLiteral("Kestrune"))
        .clear();
#ifdef KESTRUNE_STEPS_ON_TERMINAL
    // The same rules hold for steps that run on terminals of their own.
    RunSettings::setStepsOnTerminal(true);
#endif
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(app());
    // The keys go where a user's would: to the active main window.
    app()->form()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app()->form()));
    app()->FileNew();
    app()->Compilers()->Clear();
    app()->Variables()->Clear();
    ApplicationProbe::changed(*app()) = false;
}

void TestRunControl::cleanup()
{
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
}

DataNode *TestRunControl::addCompiler(const QStringList &items)
{
    DataNode *compiler = app()->Compilers()->Add(items.value(0));
    for (const QString &item : items.mid(1))
        compiler->Childs()->Add(item);
    return compiler;
}

qint64 TestRunControl::heldPid() const
{
    if (!app())
        return 0;
    const QList<qint64> pids = pidsAfter(runner()->Output().toLatin1(), QStringLiteral("held-pid"));
    return pids.isEmpty() ? 0 : pids.first();
}

void TestRunControl::releaseLater(QObject *scope)
{
    auto *timer = new QTimer(scope);
    QObject::connect(timer, &QTimer::timeout, scope, [] {
        // To each step's whole group: SIGUSR1 releases a held child and
        // ends any other.
        for (const QString &child : ownChildren())
            ::kill(-pid_t(child.section(u':', 0, 0).toLongLong()), SIGUSR1);
    });
    timer->start(SafetyReleaseMs);
}

void TestRunControl::secondRunLeavesTheRunAlone_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier);
    QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier);
}

// The default answer keeps the run: its log is not cleared, no banner of a
// refused step appears, and the run goes on to its end.
void TestRunControl::secondRunLeavesTheRunAlone()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QObject scope; // ends the timers below with the function, even on a failure
    addCompiler({Helper, "print", "first\n", "hold"});
    addCompiler({Helper, "print", "second\n"});
    app()->Refresh();
    app()->form()->tvwContent->selectNode(
        app()->form()->tvwContent->nodeByKey(modMain::BuildNodeKey(2, 0, 0)));
    qint64 held = 0;
    releaseLater(&scope);
    QString logBefore, logAfter, captionDuring;
    bool busyAfter = false;
    pollDuringRun(&scope, [&] {
        if (!(held = heldPid()))
            return false;
        logBefore = runner()->form()->txtOutput->text();
        captionDuring = app()->form()->windowTitle();
        m_toolkit->answerMessage(MsgAnswer::No);
        QTest::keyClick(app()->form(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        logAfter = runner()->form()->txtOutput->text();
        busyAfter = runner()->Running();
        release(held);
        return true;
    });
    app()->Run();
    QCOMPARE(m_toolkit->messages().size(), 1);
    const ScriptedToolkit::Call box = m_toolkit->messages().first();
    QCOMPARE(box.text, StillRunningQuestion);
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    QCOMPARE(box.icon, MsgIcon::Exclamation);
    QCOMPARE(box.title, QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
    QCOMPARE(logAfter, logBefore);
    QVERIFY(busyAfter);
    QCOMPARE(captionDuring,
             QStringLiteral("New File - Kestrune " KESTRUNE_VERSION_STRING " [running]"));
    QCOMPARE(app()->form()->windowTitle(),
             QStringLiteral("New File - Kestrune " KESTRUNE_VERSION_STRING));
    QVERIFY(text().startsWith(steady(logBefore)));
    QVERIFY2(text().endsWith(stepBanner(helperLine({"print", "second\n"}), "success") + "second\n" +
                             "# exit code 0 after T s\n" + summary(2, 0)),
             qPrintable(text()));
    QVERIFY(!app()->IsBusy());
}

// Yes stops the run (the whole group) and carries out the project anew.
void TestRunControl::secondRunAnsweredYesStartsAgain()
{
    QObject scope;
    addCompiler({Helper, "hold"});
    addCompiler({Helper, "print", "never"});
    app()->Refresh();
    qint64 held = 0;
    releaseLater(&scope);
    pollDuringRun(&scope, [&] {
        if (!(held = heldPid()))
            return false;
        app()->Compilers()->Clear();
        addCompiler({Helper, "print", "again\n"});
        m_toolkit->answerMessage(MsgAnswer::Yes);
        QTest::keyClick(app()->form(), Qt::Key_F5);
        return true;
    });
    app()->Run();
    QVERIFY(held > 0);
    QVERIFY(!isAlive(held));
    QCOMPARE(m_toolkit->messages().size(), 1);
    QCOMPARE(m_toolkit->messages().first().text, StillRunningQuestion);
    QCOMPARE(text(), stepBanner(helperLine({"print", "again\n"}), "success", true) + "again\n" +
                         "# exit code 0 after T s\n" + summary(1, 0));
    QVERIFY(!app()->IsBusy());
}

void TestRunControl::exitDuringARun_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("stop");
    QTest::newRow("Ctrl+Q, stop") << "keys" << false << true;
    QTest::newRow("Ctrl+Q, keep") << "keys" << false << false;
    QTest::newRow("close box, stop") << "close" << false << true;
    QTest::newRow("close box, keep") << "close" << false << false;
    QTest::newRow("unsaved changes first, stop") << "keys" << true << true;
}

// Yes ends the run's whole process group and then the program; No keeps
// both windows and the run. The program is never left running a step
// without its main window.
void TestRunControl::exitDuringARun()
{
    QFETCH(QString, how);
    QFETCH(bool, changed);
    QFETCH(bool, stop);
    QObject scope;
    addCompiler({Helper, "chain", "2", "1000000"});
    addCompiler({Helper, "hold"});
    addCompiler({Helper, "print", "last"});
    app()->Refresh();
    ApplicationProbe::changed(*app()) = changed;
    Application *a = app();
    QPointer<frmMain> mainWindow = a->form();
    QPointer<frmExec> outputWindow = runner()->form();
    QList<qint64> chain;
    qint64 held = 0;
    releaseLater(&scope);
    bool mainShownAfter = false, outputShownAfter = false, referenceKept = false;
    pollDuringRun(&scope, [&] {
        if (chain.isEmpty()) {
            chain = pidsAfter(runner()->Output().toLatin1(), QStringLiteral("chain-pid"));
            if (chain.size() < 2) {
                chain.clear();
                return false;
            }
            if (changed)
                m_toolkit->answerMessage(MsgAnswer::No); // do not save
            m_toolkit->answerMessage(stop ? MsgAnswer::Yes : MsgAnswer::No);
            if (how == QLatin1String("keys"))
                QTest::keyClick(a->form(), Qt::Key_Q, Qt::ControlModifier);
            else
                a->form()->close();
            mainShownAfter = mainWindow && mainWindow->isVisible();
            outputShownAfter = outputWindow && outputWindow->isVisible();
            referenceKept = modMain::MainApplication() == a;
            if (!stop) { // let the first step end, then the held one
                for (qint64 pid : chain)
                    ::kill(pid_t(pid), SIGKILL);
            }
            return stop;
        }
        if (!(held = heldPid()))
            return false;
        release(held);
        return true;
    });
    a->Run();
    const QList<ScriptedToolkit::Call> boxes = m_toolkit->messages();
    QCOMPARE(boxes.size(), changed ? 2 : 1);
    QCOMPARE(boxes.last().text, ExitQuestion);
    QCOMPARE(boxes.last().buttons, MsgButtons::YesNo);
    QCOMPARE(boxes.last().title, QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
    QCOMPARE(m_toolkit->pendingAnswers(), 0);
    QCOMPARE(outputShownAfter, true);
    QCOMPARE(mainShownAfter, !stop);
    QCOMPARE(referenceKept, !stop);
    if (stop) {
        // The group was stopped at once, and the program ends once it is gone.
        for (qint64 pid : chain)
            QVERIFY(!isAlive(pid));
        QTRY_VERIFY(mainWindow.isNull());
        QVERIFY(outputWindow.isNull());
    } else {
        QVERIFY(mainWindow && mainWindow->isVisible());
        QCOMPARE(app(), a);
        QVERIFY(text().endsWith(stepBanner(helperLine({"print", "last"}), "success") + "last\n" +
                                "# exit code 0 after T s\n" + summary(3, 1)));
    }
}

void TestRunControl::stopAtFirstFailure_data()
{
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QString>("failure"); // the end of the failing step's text
    QTest::newRow("failed start")
        << QStringList{"kestrune-no-such-program"}
        << stepBanner("kestrune-no-such-program",
                      "error: CreateProcess failed (2): No such file or directory");
    QTest::newRow("exit code") << QStringList{Helper, "exit", "3"}
                               << QStringLiteral("# exit code 3 after T s\n");
    QTest::newRow("signal") << QStringList{Helper, "raise", "9"}
                            << QStringLiteral("# ended by signal 9 (Killed) after T s\n");
    QTest::newRow("failed cd") << QStringList{"cd", "/nonexistent/kestrune"}
                               << stepBanner("cd /nonexistent/kestrune",
                                             "error: No such file or directory");
}

// The same banner as kestrune-run --fail-fast prints ends the run.
void TestRunControl::stopAtFirstFailure()
{
    QFETCH(QStringList, failing);
    QFETCH(QString, failure);
    QAction *item = app()->form()->mnuFileStopAtFailure;
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked()); // off by default
    item->trigger();
    QVERIFY(item->isChecked());
    addCompiler({Helper, "print", "first\n"});
    addCompiler(failing);
    addCompiler({Helper, "print", "never"});
    app()->Run();
    QVERIFY(!text().contains(QStringLiteral("never")));
    QVERIFY2(text().endsWith(failure + banner("Run ended at the first failing step", QString()) +
                             summary(2, 1)),
             qPrintable(text()));
    QVERIFY(m_toolkit->messages().isEmpty());
}

void TestRunControl::stopAtFirstFailureIsRemembered()
{
    app()->form()->mnuFileStopAtFailure->trigger();
    modMain::Shutdown();
    modMain::Main({});
    QVERIFY(app()->form()->mnuFileStopAtFailure->isChecked());
    app()->form()->mnuFileStopAtFailure->trigger();
    modMain::Shutdown();
    modMain::Main({});
    QVERIFY(!app()->form()->mnuFileStopAtFailure->isChecked());
}

void TestRunControl::runSelected_data()
{
    QTest::addColumn<QString>("selected");
    QTest::newRow("compiler") << modMain::BuildNodeKey(2, 0, 0);
    QTest::newRow("parameter") << modMain::BuildNodeKey(2, 1, 0);
    QTest::newRow("value") << modMain::BuildNodeKey(2, 1, 1);
}

// Only the compiler that the selection is in runs, with the banners and
// the summary of a run; its inactive parameter stays out.
void TestRunControl::runSelected()
{
    QFETCH(QString, selected);
    addCompiler({Helper, "print", "one"});
    DataNode *second = addCompiler({Helper, "print"});
    second->Childs()->Item(1)->Childs()->Add(QStringLiteral("two"));
    second->Childs()->Add(QStringLiteral("left-out"))->SetActive(false);
    addCompiler({Helper, "print", "three"});
    app()->Refresh();
    ContentTree *tree = app()->form()->tvwContent;
    QVERIFY(tree->nodeByKey(selected));
    tree->selectNode(tree->nodeByKey(selected));
    QAction *item = app()->form()->mnuFileRunSelected;
    QVERIFY(item->isEnabled());
    QCOMPARE(item->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
    QSignalSpy triggered(item, &QAction::triggered);
    QTest::keyClick(app()->form(), Qt::Key_F5, Qt::ShiftModifier);
    QCOMPARE(triggered.count(), 1);
    QTRY_VERIFY(!app()->IsBusy());
    QVERIFY2(m_toolkit->messages().isEmpty(), qPrintable(m_toolkit->messages().value(0).text));
    QCOMPARE(text(), stepBanner(helperLine({"print", "two"}), "success", true) + "two\n" +
                         "# exit code 0 after T s\n" + summary(1, 0));
}

void TestRunControl::runKeysWorkInTheOutputWindow_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Run") << "mnuFileRun" << int(Qt::Key_F5) << int(Qt::NoModifier);
    QTest::newRow("Run selected") << "mnuFileRunSelected" << int(Qt::Key_F5)
                                  << int(Qt::ShiftModifier);
}

// After a run the output window is the active one: F5 runs again from
// there, as it does from the main window.
void TestRunControl::runKeysWorkInTheOutputWindow()
{
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    addCompiler({Helper, "print", "once"});
    app()->Refresh();
    app()->form()->tvwContent->selectNode(
        app()->form()->tvwContent->nodeByKey(modMain::BuildNodeKey(2, 0, 0)));
    app()->Run();
    QTRY_VERIFY(!app()->IsBusy());
    frmExec *output = runner()->form();
    output->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(output));
    auto *action = app()->form()->findChild<QAction *>(item);
    QVERIFY(action);
    QSignalSpy triggered(action, &QAction::triggered);
    QTest::keyClick(output->txtOutput, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(triggered.count(), 1);
    QTRY_VERIFY(!app()->IsBusy());
    QVERIFY(text().contains(QStringLiteral("once")));
}

// Shift+F5 on a step after "cd" entries runs it where Run would: the cd
// entries before it are carried out first, with their banners.
void TestRunControl::runSelectedRunsInTheFolderOfAFullRun()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString base = QDir(root.path()).canonicalPath();
    QVERIFY(QDir(base).mkpath(QStringLiteral("a/b")));
    const QString start = QDir::currentPath();
    addCompiler({"cd", base + QStringLiteral("/a")});
    addCompiler({Helper, "print", "not selected"});
    addCompiler({"cd", "b"});
    addCompiler({"cd", "unticked"})->SetActive(false);
    addCompiler({Helper, "cwd"});
    addCompiler({"cd", ".."});
    app()->Refresh();
    ContentTree *tree = app()->form()->tvwContent;
    tree->selectNode(tree->nodeByKey(modMain::BuildNodeKey(5, 0, 0)));
    QTest::keyClick(app()->form(), Qt::Key_F5, Qt::ShiftModifier);
    QTRY_VERIFY(!app()->IsBusy());
    const QString folder = base + QStringLiteral("/a/b");
    QCOMPARE(runner()->Output(), folder + u'\n');
    QCOMPARE(text(), banner("cd " + base + "/a", "success", true, base + "/a") +
                         banner("cd b", "success", false, folder) +
                         banner(helperLine({"cwd"}), "success", false, folder) + folder + "\n" +
                         "# exit code 0 after T s\n" + summary(3, 0));
    QVERIFY(QDir::setCurrent(start));
}

void TestRunControl::runSelectedWithoutACompiler()
{
    addCompiler({Helper, "print", "one"});
    app()->Refresh();
    app()->form()->tvwContent->selectNode(nullptr);
    app()->RunSelected();
    QCOMPARE(m_toolkit->messages().size(), 1);
    QCOMPARE(m_toolkit->messages().first().icon, MsgIcon::Exclamation);
    QVERIFY(!app()->IsBusy());
    QCOMPARE(runner()->form()->txtOutput->text(), QString());
}

QTEST_MAIN(TestRunControl)
#include "test_runcontrol.moc"
