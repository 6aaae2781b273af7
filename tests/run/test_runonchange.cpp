// File > "Run on change" on the real main window: a saved change below the
// project's folder runs the project once, the run's own products do not,
// and the choice is remembered for the project file. File > "Restart on
// change" stops a run when a source changes during it and starts it again;
// the patterns of the Preferences leave files out.
#include "app/content/frmmain.h"
#include "app/output/frmexec.h"
#include "app/output/outputview.h"
#include "app/run/execution.h"
#include "app/run/runsettings.h"
#include "app/shell/application.h"
#include "app/shell/frmpreferences.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"
#include "processprobe.h"
#include "scriptedtoolkit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Drives the real main window with key presses, mouse clicks and file writes, and counts runs by
// the lines the started commands append to log files in a temporary folder. initTestCase() writes
// the project files once; init() and cleanup() start and shut down the application around each
// test function, with settings and logs cleared first. The menu actions are looked up through
// app() at each use, because some tests shut the application down and start it again midway. The
// test of a change during a run acts from a polling callback, since the key press that starts the
// run does not return until the run is over.
class TestRunOnChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void changeRunsTheProjectOnce();
    void choiceIsRememberedPerProject();
    void changeDuringARun_data();
    void changeDuringARun();
    void restartChoiceIsRememberedForAllProjects();
    void preferencesPatternsLeaveFilesOut_data();
    void preferencesPatternsLeaveFilesOut();

private:
    Application *app() const { return modMain::MainApplication(); }
    QAction *item() const;
    QAction *restartItem() const;
    int runs(const QString &log = QStringLiteral("runs.log")) const;
    bool touch(const QString &relative);
    // Alt+F, then `key`: the File menu's item with that access key.
    bool chooseFromFileMenu(Qt::Key key);
    bool activateMainWindow();
    QList<qint64> heldPids() const;

    // Takes the place of the user's settings folder, so clearing the settings in init() does not
    // touch the user's own.
    QTemporaryDir m_settings;
    QTemporaryDir m_root;
    QString m_project;
    QString m_other;
    QString m_long;
    // Created before modMain::Main() and deleted after modMain::Shutdown(), so it outlives the
    // application that runs with it.
    ScriptedToolkit *m_toolkit = nullptr;
    QString m_savedDirectory;
};

QAction *TestRunOnChange::item() const
{
    // Searched by object name, which gives null when the menu has no such action. Nothing is
    // cached, so the result belongs to the window that exists now, also after a Shutdown() and
    // Main() within a test.
    return app()->form()->mnuFile->findChild<QAction *>(QStringLiteral("mnuFileRunOnChange"));
}

QAction *TestRunOnChange::restartItem() const
{
    return app()->form()->mnuFile->findChild<QAction *>(QStringLiteral("mnuFileRestartOnChange"));
}

bool TestRunOnChange::activateMainWindow()
{
    app()->form()->activateWindow();
    return QTest::qWaitForWindowActive(app()->form());
}

// True means only that the menu opened and closed again. Whether the key hit the intended item is
// for the caller to check, which the tests do through the action's checked state.
bool TestRunOnChange::chooseFromFileMenu(Qt::Key key)
{
    if (!activateMainWindow())
        return false;
    QTest::keyClick(app()->form(), Qt::Key_F, Qt::AltModifier);
    // The access key is sent to the menu itself, so the menu has to be the active popup first; a
    // key sent earlier could be lost.
    if (!QTest::qWaitFor(
            [this] { return QApplication::activePopupWidget() == app()->form()->mnuFile; }))
        return false;
    QTest::keyClick(app()->form()->mnuFile, key);
    return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; });
}

// The process ids are read from the text of the output window, where the held step reports itself
// after the marker "held-pid".
QList<qint64> TestRunOnChange::heldPids() const
{
    return ProcessProbe::pidsAfter(app()->Execution()->form()->txtOutput->text().toUtf8(),
                                   QStringLiteral("held-pid"));
}

// One run appends one line, so "ran\nran\n" counts as 2. A log that does not exist yet counts as
// 0, which is the state init() leaves behind.
int TestRunOnChange::runs(const QString &name) const
{
    QFile log(m_root.filePath(name));
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
}

// Creates the file or truncates it and writes the same seven bytes, so a repeated call is a new
// write without new content. The folder must exist already. The data reaches the disk when the
// QFile closes on return.
bool TestRunOnChange::touch(const QString &relative)
{
    QFile file(m_root.filePath(relative));
    return file.open(QIODevice::WriteOnly) && file.write("int x;\n") > 0;
}

void TestRunOnChange::initTestCase()
{
    // Has to come before the first QSettings object is made, because setPath() does not affect
    // objects that already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    ProjectRoots project;
    // The run writes into the watched folder, as a build does.
    DataNode *step = project.compilers.Add(QStringLiteral("sh"));
    step->Childs()->Add(QStringLiteral("-c"));
    // runs.log grows by a line per run and serves as the counter. product.o gets the current
    // nanoseconds, so its content differs from run to run like a real build product.
    step->Childs()->Add(QStringLiteral("echo ran >> runs.log; date +%N > product.o"));
    m_project = m_root.filePath(QStringLiteral("watched.kst"));
    m_other = m_root.filePath(QStringLiteral("other.kst"));
    QVERIFY(ProjectFile::save(m_project, project.compilers, project.variables, nullptr));
    // The same content under a second name: only the path of the project file tells the two
    // projects apart.
    QVERIFY(ProjectFile::save(m_other, project.compilers, project.variables, nullptr));
    // A long step in a folder of its own: it notes its start, then holds
    // until it is stopped.
    ProjectRoots held;
    DataNode *child = held.compilers.Add(QStringLiteral(KESTRUNE_TEST_CHILD));
    // held.log lies in the root, above the folder "long", so the note the step writes at its start
    // is not itself a change below its project's folder.
    for (const QString &item :
         {QStringLiteral("append"), m_root.filePath(QStringLiteral("held.log")),
          QStringLiteral("run\n"), QStringLiteral("hold")})
        child->Childs()->Add(item);
    QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("long"))));
    m_long = m_root.filePath(QStringLiteral("long/long.kst"));
    QVERIFY(ProjectFile::save(m_long, held.compilers, held.variables, nullptr));
}

void TestRunOnChange::init()
{
    m_savedDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_root.path()));
    // The temporary root is shared by all tests and data rows, so leftover logs would spoil the
    // counts. A failed removal is ignored, since usually there is just nothing to remove.
    QFile::remove(m_root.filePath(QStringLiteral("runs.log")));
    QFile::remove(m_root.filePath(QStringLiteral("held.log")));
    // Every test starts from the defaults.
    QSettings(QStringLiteral("Kestrune"), QStringLiteral("Kestrune")).clear();
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(app());
}

void TestRunOnChange::cleanup()
{
    // The application goes first and the toolkit after it, the reverse of the order in init().
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
    QVERIFY(QDir::setCurrent(m_savedDirectory));
}

void TestRunOnChange::changeRunsTheProjectOnce()
{
    QVERIFY(item());
    QVERIFY(item()->isCheckable());
    QVERIFY(app()->FileOpen(m_project));
    QVERIFY(!item()->isChecked()); // off until chosen
    item()->trigger();
    QVERIFY(item()->isChecked());
    QVERIFY(touch(QStringLiteral("main.c")));
    // A second write right after the first: both together must lead to a single run, not to one
    // each.
    QVERIFY(touch(QStringLiteral("main.c")));
    QTRY_COMPARE_WITH_TIMEOUT(runs(), 1, 10000);
    QTRY_VERIFY(!app()->Execution()->IsBusy());
    // Its own product changed the folder during the run: no second run.
    QTest::qWait(600);
    QCOMPARE(runs(), 1);
    // The watching must still work after the run, and a later change must count as new although
    // the run's own products were ignored.
    QVERIFY(touch(QStringLiteral("main.c")));
    QTRY_COMPARE_WITH_TIMEOUT(runs(), 2, 10000);
    QTRY_VERIFY(!app()->Execution()->IsBusy());
    item()->trigger();
    QVERIFY(!item()->isChecked());
    QVERIFY(touch(QStringLiteral("main.c")));
    // A run that must not happen gives no condition to wait for, so a fixed time is left in which
    // a wrong one could show up in the log.
    QTest::qWait(600);
    QCOMPARE(runs(), 2);
    QVERIFY(m_toolkit->messages().isEmpty());
}

void TestRunOnChange::choiceIsRememberedPerProject()
{
    QVERIFY(app()->FileOpen(m_project));
    item()->trigger();
    QVERIFY(item()->isChecked());
    QVERIFY(app()->FileOpen(m_other));
    QVERIFY(!item()->isChecked());
    QVERIFY(app()->FileOpen(m_project));
    QVERIFY(item()->isChecked());
    // And after the program has started again.
    modMain::Shutdown();
    modMain::Main({});
    QVERIFY(app());
    QVERIFY(app()->FileOpen(m_project));
    QVERIFY(item()->isChecked());
    // Switching off has to be stored as well: after the next start the project must open unchecked
    // instead of with the earlier choice.
    item()->trigger();
    modMain::Shutdown();
    modMain::Main({});
    QVERIFY(app()->FileOpen(m_project));
    QVERIFY(!item()->isChecked());
}

void TestRunOnChange::changeDuringARun_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("Restart on change") << true;
    QTest::newRow("without it") << false;
}

// Starts the held step, changes a source file while it runs, and then stops the run with the Stop
// key. In the row with the restart, a second process must have replaced the first by then; in the
// other row the first must still be running.
void TestRunOnChange::changeDuringARun()
{
    QFETCH(bool, restart);
    // Written before the project is opened, so the later touch() changes an existing file and this
    // write is not taken for a change to react to.
    QVERIFY(touch(QStringLiteral("long/main.c")));
    QVERIFY(app()->FileOpen(m_long));
    QVERIFY(restartItem());
    QVERIFY(restartItem()->isCheckable());
    QVERIFY(!restartItem()->isChecked()); // off until chosen
    QVERIFY(chooseFromFileMenu(Qt::Key_H));
    QVERIFY(item()->isChecked());
    if (restart) {
        QVERIFY(chooseFromFileMenu(Qt::Key_G));
        QVERIFY(restartItem()->isChecked());
    }
    // A run waits for its end inside the key's handler, and a restarted
    // one inside whatever loop runs then: the steps are taken from a timer.
    QObject scope;
    // The callback only records what it sees. QVERIFY leaves the enclosing function with a plain
    // return, which does not fit a callback that returns bool, so the checks follow after the run.
    qint64 first = 0;
    qint64 last = 0;
    bool firstAliveAfterChange = false;
    int runsBeforeStop = 0;
    bool busyBeforeStop = false;
    QElapsedTimer sinceChange;
    bool done = false;
    ProcessProbe::pollDuringRun(&scope, [&] {
        const QList<qint64> held = heldPids();
        // First phase: wait until exactly one held step has reported its process id, then change
        // the source. If the write fails, true ends the polling with done still false, and the
        // wait for done below fails.
        if (first == 0) {
            if (held.size() != 1)
                return false;
            first = held.constFirst();
            sinceChange.start();
            return !touch(QStringLiteral("long/main.c"));
        }
        // With the restart: the new run's step; without: a second's wait.
        const bool settled = restart ? held.size() == 1 && held.constFirst() != first
                                     : sinceChange.elapsed() >= 1000;
        // After 15 seconds the callback goes on regardless, so the held step is still stopped and
        // the checks below can report. The limit stays under the 20 seconds allowed for done.
        if (!settled && sinceChange.elapsed() < 15000)
            return false;
        last = held.isEmpty() ? 0 : held.constFirst();
        firstAliveAfterChange = ProcessProbe::isAlive(first);
        runsBeforeStop = runs(QStringLiteral("held.log"));
        busyBeforeStop = app()->Execution()->IsBusy();
        // File > Stop by its key, which both windows know.
        QWidget *active = QApplication::activeWindow();
        // The window that is active during the run is not fixed here, so the key goes to whichever
        // it is, or to the main window when none is active.
        QTest::keyClick(active ? active : app()->form(), Qt::Key_Pause, Qt::ControlModifier);
        done = true;
        return true;
    });
    QVERIFY(activateMainWindow());
    QTest::keyClick(app()->form(), Qt::Key_F5);
    // Usually done is set before the key press returns; the wait covers a run that outlasts the
    // handler.
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!app()->Execution()->IsBusy(), 10000);
    QVERIFY(first != 0);
    QVERIFY(busyBeforeStop);
    if (restart) {
        // Stopped as Stop stops it (its process group is gone), and run again.
        QVERIFY(!firstAliveAfterChange);
        QVERIFY(last != 0 && last != first);
        // One line from the first start and one from the restart. A third would mean the single
        // change had restarted the run twice.
        QCOMPARE(runsBeforeStop, 2);
    } else {
        QVERIFY(firstAliveAfterChange);
        // The same process before and after the change, so the run was neither stopped nor
        // replaced.
        QCOMPARE(last, first);
        QCOMPARE(runsBeforeStop, 1);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!ProcessProbe::isAlive(last), 10000);
    // The stop by the user starts nothing again.
    QTest::qWait(600);
    // Unchanged since before the stop. In the row without the restart, this also shows that the
    // change made during the run is not caught up on afterwards.
    QCOMPARE(runs(QStringLiteral("held.log")), restart ? 2 : 1);
    QVERIFY(m_toolkit->messages().isEmpty());
}

void TestRunOnChange::restartChoiceIsRememberedForAllProjects()
{
    QVERIFY(app()->FileOpen(m_project));
    QVERIFY(chooseFromFileMenu(Qt::Key_G));
    QVERIFY(restartItem()->isChecked());
    QVERIFY(RunSettings::restartOnChange());
    modMain::Shutdown();
    modMain::Main({});
    QVERIFY(app());
    // Checked before any project is opened: unlike "Run on change", this choice does not depend on
    // a project file.
    QVERIFY(restartItem()->isChecked());
    QVERIFY(app()->FileOpen(m_other));
    QVERIFY(restartItem()->isChecked());
    QVERIFY(chooseFromFileMenu(Qt::Key_G));
    QVERIFY(!restartItem()->isChecked());
    QVERIFY(!RunSettings::restartOnChange());
}

void TestRunOnChange::preferencesPatternsLeaveFilesOut_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("runsAfter");
    QTest::newRow("a name's pattern") << "*.gen" << QStringList{"*.gen"} << "out.gen" << 0;
    QTest::newRow("other files run") << "*.gen" << QStringList{"*.gen"} << "main.c" << 1;
    QTest::newRow("a folder, blank lines around")
        << "\n  gen  \n\n*.tmp" << QStringList{"gen", "*.tmp"} << "gen/a.c" << 0;
    QTest::newRow("a path below the folder")
        << "sub/*.c" << QStringList{"sub/*.c"} << "sub/a.c" << 0;
    QTest::newRow("the same name elsewhere") << "sub/*.c" << QStringList{"sub/*.c"} << "a.c" << 1;
}

void TestRunOnChange::preferencesPatternsLeaveFilesOut()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, stored);
    QFETCH(QString, file);
    QFETCH(int, runsAfter);
    // Made before the project is opened, so the new folders are not a change to react to. In later
    // rows they exist already, and mkpath() succeeds for those too.
    for (const char *folder : {"gen", "sub"})
        QVERIFY(QDir().mkpath(m_root.filePath(QString::fromLatin1(folder))));
    QVERIFY(app()->FileOpen(m_project));
    QVERIFY(chooseFromFileMenu(Qt::Key_H));
    QVERIFY(item()->isChecked());
    // File > Preferences… with the mouse; the patterns typed into the field.
    QVERIFY(activateMainWindow());
    QTest::keyClick(app()->form(), Qt::Key_F, Qt::AltModifier);
    QMenu *menu = app()->form()->mnuFile;
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(app()->form()->mnuFilePreferences).center());
    frmPreferences *dialog = nullptr;
    // The assignment is repeated at each try until the dialog exists, which leaves the pointer set
    // for the steps below.
    QTRY_VERIFY((dialog = app()->form()->findChild<frmPreferences *>()) != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->txtWatchIgnore->toPlainText(), QString());
    // The click goes to the viewport, the child widget that receives mouse events in a text edit.
    QTest::mouseClick(dialog->txtWatchIgnore->viewport(), Qt::LeftButton);
    const QStringList lines = typed.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Return is pressed between lines only, so the field ends up with exactly the text of the
        // row and no extra line at the end.
        if (i > 0)
            QTest::keyClick(dialog->txtWatchIgnore, Qt::Key_Return);
        QTest::keyClicks(dialog->txtWatchIgnore, lines[i]);
    }
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(RunSettings::watchIgnore(), stored);
    QVERIFY(touch(file));
    // An expected run is waited for by its log line; for an expected absence there is only a fixed
    // second to let a wrong run appear.
    if (runsAfter > 0)
        QTRY_COMPARE_WITH_TIMEOUT(runs(), runsAfter, 10000);
    else
        QTest::qWait(1000);
    QTRY_VERIFY(!app()->Execution()->IsBusy());
    // Compared again once nothing is running, which also catches a run too many in the rows that
    // expect one.
    QCOMPARE(runs(), runsAfter);
    // Shown again the next time the dialog opens.
    QTRY_VERIFY(!app()->form()->findChild<frmPreferences *>());
    dialog = frmPreferences::openOver(app()->form());
    QCOMPARE(dialog->txtWatchIgnore->toPlainText(), stored.join(u'\n'));
    dialog->reject();
}

// Creates the QApplication that the widgets need. The .moc include is required because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRunOnChange)
#include "test_runonchange.moc"
