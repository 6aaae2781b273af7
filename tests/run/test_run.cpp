/*
 * Runs the whole application against a small helper program and compares the text of the output
 * window, the caption, the message boxes and the processes left behind. Before each test init()
 * starts a fresh application through modMain::Main, and cleanup() shuts it down and restores the
 * working directory. A test adds compilers to the tree and calls Run(), which handles events while
 * the steps are carried out and returns after the last one. The expected window text is put
 * together from banner helpers, while a ScriptedToolkit records the boxes that would otherwise
 * wait for a user.
 */
#include "app/content/frmmain.h"
#include "app/output/frmexec.h"
#include "app/output/outputview.h"
#include "app/run/execution.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "kestrune_version.h"
#include "processprobe.h"
#include "runtexts.h"
#include "screenimage.h"
#include "scriptedtoolkit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <functional>

using namespace RunTexts;
using namespace ProcessProbe;

namespace {

const int StepTimeoutMs = 30000;
const QString Helper = QStringLiteral(KESTRUNE_TEST_CHILD);

// The banner of a step whose program could be started. "success" says nothing about the exit code,
// which follows in a line of its own.
QString started(const QString &line)
{
    return stepBanner(line, QStringLiteral("success"));
}

// The letter T stands for the measured time, which differs from run to run; text() passes the
// window's text through steady() before it is compared.
QString exited(int code)
{
    return QStringLiteral("# exit code %1 after T s\n").arg(code);
}

} // namespace

// Application::Run: building the command lines, carrying them out, the
// directory changes, a run inside a run, Stop and Quit.
class TestRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptyRun_data();
    void emptyRun();
    void stepsRunInOrderInTheClearedWindow();
    void everyLineIsBuiltBeforeTheFirstStep();
    void directoryChanges_data();
    void directoryChanges();
    void lookalikesOfCdRunAsPrograms_data();
    void lookalikesOfCdRunAsPrograms();
    void failuresDoNotEndTheRun();
    void stopEndsTheStepAndTheRest();
    void runAfterQuitDoesNothing();
    void manyStepsLeaveNothingBehind();
    void captionOfTheRunForANewProject();
    void lastLineIsShownWhenTheRunEnds();
    void captionForgetsTheOutcome();

private:
    // Looked up at each call instead of being kept in a field, because each test gets a new
    // application.
    Application *app() const { return modMain::MainApplication(); }
    Execution *runner() const { return app()->Execution(); }
    OutputView *view() const { return runner()->form()->txtOutput; }
    QString text() const { return steady(view()->text()); }
    // A compiler whose items are `items`: the program, then one parameter
    // for each of the other items.
    DataNode *addCompiler(const QStringList &items);

    // Created before the application and deleted after it has shut down, so it is there for as
    // long as the application may ask it for a box.
    ScriptedToolkit *m_toolkit = nullptr;
    // The tests change the directory of the whole test process, so it is noted here and put back
    // by cleanup().
    QString m_savedDirectory;
};

void TestRun::init()
{
    m_savedDirectory = QDir::currentPath();
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(app());
}

void TestRun::cleanup()
{
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
    // By now a test's temporary folder has been removed, and the process may still be standing in
    // it; the next test must not begin there.
    QVERIFY(QDir::setCurrent(m_savedDirectory));
}

// The returned node belongs to the application's tree. Callers use it to change or deactivate the
// compiler later and must not delete it.
DataNode *TestRun::addCompiler(const QStringList &items)
{
    DataNode *compiler = app()->Compilers()->Add(items.value(0));
    for (const QString &item : items.mid(1))
        compiler->Childs()->Add(item);
    return compiler;
}

void TestRun::emptyRun_data()
{
    QTest::addColumn<bool>("withInactiveCompiler");
    QTest::newRow("no compiler") << false;
    QTest::newRow("no active compiler") << true;
}

// Nothing is cleared or started: the banner is appended, then the box.
void TestRun::emptyRun()
{
    QFETCH(bool, withInactiveCompiler);
    if (withInactiveCompiler)
        addCompiler({Helper, "print", "never"})->SetActive(false);
    // Text already in the window shows that a run with nothing to do does not clear it, and the
    // hidden window shows that Run() brings it up.
    runner()->Echo(QStringLiteral("earlier"));
    runner()->form()->hide();
    app()->Run();
    QVERIFY(runner()->form()->isVisible());
    QVERIFY(!runner()->Running());
    // Compared without steady(), as no time occurs in this text. The true marks the banner as the
    // first thing in the window.
    QCOMPARE(view()->text(), banner("earlier", QString(), true) +
                                 "\n# /-----------------------------------------------------\n"
                                 "# | No compilers to run!\n"
                                 "# | [Please select some...]\n"
                                 "# \\-----------------------------------------------------\n");
    QCOMPARE(m_toolkit->messages().size(), 1);
    const ScriptedToolkit::Call box = m_toolkit->messages().first();
    QCOMPARE(box.text, QStringLiteral("No compilers to run!\nPlease select some..."));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Critical);
    QCOMPARE(box.title, QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
}

void TestRun::stepsRunInOrderInTheClearedWindow()
{
    runner()->Echo(QStringLiteral("from an earlier run"));
    addCompiler({Helper, "print", "one\n"});
    // The exit code 4 makes this step count as failed, hence summary(2, 1): two steps ran, one of
    // them failed.
    addCompiler({Helper, "sleep", "50", "print", "two", "exit", "4"});
    app()->Run();
    QVERIFY(!runner()->Running());
    const QString first = helperLine({"print", "one\n"});
    const QString second = helperLine({"sleep", "50", "print", "two", "exit", "4"});
    // The earlier echo is gone. The second helper prints "two" without a line end, yet the exit
    // line begins on a line of its own.
    QCOMPARE(text(), stepBanner(first, "success", true) + "one\n" + exited(0) + started(second) +
                         "two\n" + exited(4) + summary(2, 1));
    QVERIFY(m_toolkit->calls().isEmpty());
    // Stop can be used only while something runs, so it must be off again at the end.
    QVERIFY(!app()->form()->mnuFileStop->isEnabled());
}

// The variable and the second compiler are edited while the first step
// runs; the second step still gets what was there when Run began.
void TestRun::everyLineIsBuiltBeforeTheFirstStep()
{
    QObject scope; // ends the timers below with the function, even on a failure
    DataNode *variable = app()->Variables()->Add(QStringLiteral("V"));
    DataNode *value = variable->Childs()->Add(QStringLiteral("old"));
    // Sleeps long enough for the timer below to fire while this step is still running.
    addCompiler({Helper, "sleep", "100", "print", "first "});
    DataNode *second = addCompiler({Helper, "print", "${V}"});
    bool editedDuringRun = false;
    // A timer of 0 ms fires as soon as events are handled, which first happens inside Run(). The
    // flag proves that the edits were really made during the run and not after it.
    QTimer::singleShot(0, &scope, [&] {
        editedDuringRun = app()->IsBusy() && runner()->Running();
        value->SetValue(QStringLiteral("new"));
        second->SetValue(QStringLiteral("kestrune-no-such-program"));
    });
    app()->Run();
    QVERIFY(editedDuringRun);
    // Output() has the output of the last step alone: the "first " printed by the step before is
    // not in it.
    QCOMPARE(runner()->Output(), QStringLiteral("old"));
    QVERIFY(text().contains(started(helperLine({"print", "old"}))));
}

void TestRun::directoryChanges_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("folderItems"); // below the temporary folder
    QTest::addColumn<QString>("shown");           // the folder the echo names
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("changes");

    QTest::newRow("cd") << "cd" << QStringList{"plain"} << "plain"
                        << "success" << true;
    QTest::newRow("CD") << "CD" << QStringList{"plain"} << "plain"
                        << "success" << true;
    QTest::newRow("Cd") << "Cd" << QStringList{"plain"} << "plain"
                        << "success" << true;
    // The folder is a single item and its two blanks must survive. In the next row two items are
    // joined by one blank to make the folder name.
    QTest::newRow("folder with blanks as one item")
        << "cd" << QStringList{"with  two blanks"} << "with  two blanks"
        << "success" << true;
    QTest::newRow("folder with a blank as two items")
        << "cd" << QStringList{"with", "blank"} << "with blank"
        << "success" << true;
    // A change that fails leaves the directory as it was, and the step after it still runs there.
    QTest::newRow("missing folder") << "cd" << QStringList{"missing"} << "missing"
                                    << "error: No such file or directory" << false;
    QTest::newRow("a file") << "cd" << QStringList{"file.txt"} << "file.txt"
                            << "error: Not a directory" << false;
}

void TestRun::directoryChanges()
{
    QFETCH(QString, program);
    QFETCH(QStringList, folderItems);
    QFETCH(QString, shown);
    QFETCH(QString, status);
    QFETCH(bool, changes);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The temporary folder may lie behind a symbolic link, while currentPath() reports the
    // resolved path; comparing the two needs the canonical form.
    const QString base = QDir(root.path()).canonicalPath();
    for (const char *name : {"plain", "with  two blanks", "with blank"})
        QVERIFY(QDir(base).mkdir(QString::fromUtf8(name)));
    QFile file(base + QStringLiteral("/file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QVERIFY(QDir::setCurrent(base));
    QStringList items{program};
    items += folderItems;
    addCompiler(items);
    // The helper prints its own working directory, which shows that the change reaches the
    // programs started afterwards and not just the application.
    addCompiler({Helper, "cwd"});
    app()->Run();
    QCOMPARE(QDir::currentPath(), changes ? base + u'/' + shown : base);
    QCOMPARE(runner()->Output(), QDir::currentPath() + u'\n');
    // The echo writes "cd" in lower case however the program was spelled, and the folder without
    // quotes even when it has blanks.
    QVERIFY(text().startsWith(stepBanner(QStringLiteral("cd ") + shown, status, true) +
                              started(helperLine({"cwd"}))));
}

// Only the bare word in any case is a directory change. An extension or a blank around it makes it
// the name of a program, which is looked for and not found.
void TestRun::lookalikesOfCdRunAsPrograms_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("cd.exe") << "cd.exe";
    QTest::newRow("blank before cd") << " cd";
    QTest::newRow("cd with a blank after it") << "cd ";
}

void TestRun::lookalikesOfCdRunAsPrograms()
{
    QFETCH(QString, program);
    QTemporaryDir root;
    QVERIFY(QDir::setCurrent(root.path()));
    // With this folder in place a mistaken cd would succeed and show in the current path compared
    // below.
    QVERIFY(QDir().mkdir(QStringLiteral("sub")));
    DataNode *compiler = addCompiler({program});
    // Puts the parameter one level deeper, under a node added without a value; the command line
    // must still consist of just the program and "sub".
    compiler->Childs()->Add()->Childs()->Add(QStringLiteral("sub"));
    app()->Run();
    QCOMPARE(QDir::currentPath(), QDir(root.path()).canonicalPath());
    // Lets ArgumentList produce the expected echo, as a program name with a blank in it has to
    // appear the way the run joins its items.
    ArgumentList line;
    line.AddItem(program);
    line.AddItem(QStringLiteral("sub"));
    QCOMPARE(text(), stepBanner(line.JoinedText(),
                                QStringLiteral(
                                    "error: CreateProcess failed (2): No such file or directory"),
                                true) +
                         summary(1, 1));
    QVERIFY(m_toolkit->calls().isEmpty());
}

void TestRun::failuresDoNotEndTheRun()
{
    addCompiler({"kestrune-no-such-program"});
    addCompiler({"cd", "/nonexistent/kestrune"});
    addCompiler({Helper, "print", "still here"});
    app()->Run();
    QCOMPARE(runner()->Output(), QStringLiteral("still here"));
    // Neither a program that cannot be started nor a failed cd has an exit line, but both count as
    // failed: three steps, two failures.
    QCOMPARE(text(),
             stepBanner("kestrune-no-such-program",
                        "error: CreateProcess failed (2): No such file or directory", true) +
                 stepBanner("cd /nonexistent/kestrune", "error: No such file or directory") +
                 started(helperLine({"print", "still here"})) + "still here\n" + exited(0) +
                 summary(3, 2));
}

void TestRun::stopEndsTheStepAndTheRest()
{
    QObject scope; // ends the timers below with the function, even on a failure
    // The helper starts a chain of three processes that would run on for a long time, so the step
    // ends only through Stop.
    addCompiler({Helper, "chain", "3", "1000000"});
    addCompiler({Helper, "print", "never"});
    QAction *stop = app()->form()->mnuFileStop;
    QVERIFY(!stop->isEnabled());
    bool enabledDuringRun = false;
    QList<qint64> chain;
    // The function is called again until it returns true. It waits until all three process ids
    // have been printed, since stopping earlier would leave the test without the ids it checks
    // below.
    pollDuringRun(&scope, [&] {
        chain = pidsAfter(runner()->Output().toLatin1(), QStringLiteral("chain-pid"));
        if (chain.size() < 3)
            return false;
        enabledDuringRun = stop->isEnabled();
        stop->trigger();
        return true;
    });
    app()->Run();
    QVERIFY(enabledDuringRun);
    QVERIFY(!stop->isEnabled());
    QCOMPARE(chain.size(), 3);
    // The processes may take a moment to disappear after Run() has returned, so this is tried
    // again for up to three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(std::none_of(chain.cbegin(), chain.cend(), isAlive), 3000);
    const QString line = helperLine({"chain", "3", "1000000"});
    QVERIFY(!text().contains(QStringLiteral("never")));
    QVERIFY(text().startsWith(stepBanner(line, "success", true)));
    // The second step was not begun and is not counted, while the stopped one counts as failed:
    // summary(1, 1).
    QVERIFY2(text().endsWith(
                 QStringLiteral("after T s\n") +
                 banner(QStringLiteral("Run stopped"), QStringLiteral("stopped by the user")) +
                 summary(1, 1)),
             qPrintable(text()));
    // Signal 15 is SIGTERM. The name printed after the parenthesis is left out of the comparison.
    QVERIFY(text().contains(QStringLiteral("# ended by signal 15 (")));
}

void TestRun::runAfterQuitDoesNothing()
{
    addCompiler({Helper, "print", "never"});
    Application *a = app();
    // Quit() only agrees to the end here, so the pointer is still valid in the lines below.
    QVERIFY(a->Quit());
    // Nothing has been taken down yet: the teardown comes from the event loop.
    a->Run();
    QVERIFY(!a->Execution()->Running());
    QCOMPARE(a->Execution()->form()->txtOutput->text(), QString());
}

void TestRun::manyStepsLeaveNothingBehind()
{
    // Taken before the first step, as the measure for the descriptors still open after the run.
    const int descriptors = settledDescriptorCount();
    const QStringList before = openDescriptors();
    int sixes = 0;
    // Odd steps end with the exit code k % 7, even ones print 3000 bytes. Code 6 first comes at k
    // = 13 and then at each fourteenth step, which makes 35 of them; counting along keeps the
    // expectation right if the loop changes.
    for (int k = 1; k <= 500; ++k) {
        if (k % 2) {
            addCompiler({Helper, "exit", QString::number(k % 7)});
            sixes += k % 7 == 6;
        } else {
            addCompiler({Helper, "bytes", "3000"});
        }
    }
    app()->Run();
    QVERIFY(!runner()->Running());
    // All 500 steps have the success banner, those with a non-zero exit code included, because it
    // reports the start and not the result.
    QCOMPARE(text().count(QStringLiteral("# | [success]\n")), 500);
    QCOMPARE(text().count(QStringLiteral("\n# exit code ")), 500);
    QCOMPARE(text().count(exited(6)), sixes);
    // Descriptors may be closed a little after the run, hence the retries. On failure the message
    // lists those open before and now, so that the one left over can be found.
    QTRY_VERIFY2_WITH_TIMEOUT(
        openDescriptorCount() == descriptors,
        qPrintable(before.join(u',') + QStringLiteral(" | now ") + openDescriptors().join(u',')),
        StepTimeoutMs);
    // A child that had ended but was not waited for would still be listed here.
    QCOMPARE(ownChildren(), QStringList());
}

void TestRun::captionOfTheRunForANewProject()
{
    // A new project comes with one active compiler that does not run successfully, so the run
    // needs no further setup and ends with one failure.
    app()->FileNew();
    app()->Run();
    // The outcome of the run follows the caption that Show set.
    QCOMPARE(runner()->form()->windowTitle(),
             QStringLiteral("New File - [Output] - Kestrune " KESTRUNE_VERSION_STRING
                            " [1 step, 1 failed]"));
    QVERIFY(runner()->form()->isVisible());
}

void TestRun::lastLineIsShownWhenTheRunEnds()
{
    // Appends are painted in batches; the summary, the last line of a run,
    // must not wait for the next batch: the paint asked for when the run
    // ends comes with the events already waiting, before any batch timer.
    addCompiler({Helper, "bytes", "100"});
    runner()->Show();
    // Before the window is exposed nothing is painted, and the comparison of images would mean
    // nothing.
    QVERIFY(QTest::qWaitForWindowExposed(runner()->form()));
    app()->Run();
    QVERIFY(text().endsWith(QStringLiteral("1 step ran, 0 failed\n")));
    QCoreApplication::processEvents();
    // What the window shows is what the view holds, the summary included.
    QWidget *viewport = view()->viewport();
    const QImage shown = ScreenImage::shown(viewport);
    // grab() paints the view afresh, so it shows what the view holds now. It is converted to the
    // format given because images of different formats do not compare equal.
    const QImage whole = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), whole.size());
    QVERIFY(shown == whole);
}

// The outcome in the caption belongs to the output shown: Clear drops it,
// and so does a run that finds nothing to run.
void TestRun::captionForgetsTheOutcome()
{
    app()->FileNew();
    const QString plain = QStringLiteral("New File - [Output] - Kestrune " KESTRUNE_VERSION_STRING);
    const QString failed = plain + QStringLiteral(" [1 step, 1 failed]");
    app()->Run();
    QCOMPARE(runner()->form()->windowTitle(), failed);
    std::unique_ptr<QMenu> menu = view()->createContextMenu();
    QAction *clear = nullptr;
    // The action is found by its text, the & of its shortcut included; if that text changes, clear
    // stays null and the check below fails.
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("C&lear"))
            clear = action;
    }
    QVERIFY(clear);
    clear->trigger();
    QCOMPARE(runner()->form()->windowTitle(), plain);

    app()->Run();
    QCOMPARE(runner()->form()->windowTitle(), failed);
    // This is the one compiler of the new project. Without it the run finds nothing to do, shows
    // its box and must still take the old outcome out of the caption.
    app()->Compilers()->Item(1)->SetActive(false);
    app()->Run();
    QCOMPARE(m_toolkit->messages().size(), 1); // "No compilers to run!"
    QCOMPARE(runner()->form()->windowTitle(), plain);
}

// Unlike a test without a GUI, this one needs a full QApplication, because it shows windows and
// compares what is painted.
QTEST_MAIN(TestRun)
#include "test_run.moc"
