// The window's steps with "Run steps on a terminal" on: each step sees a
// terminal of the output view's size, tools colour without being told to,
// and the input line under the output answers prompts (a password's too,
// masked and never shown). With the preference off the steps keep pipes.
#include "app/output/frmexec.h"
#include "app/output/outputview.h"
#include "app/output/terminalinputline.h"
#include "app/run/execution.h"
#include "app/run/runsettings.h"
#include "app/run/stepterminallink.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "core/run/argumentlist.h"
#include "scriptedtoolkit.h"
#include "shellline.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// An upper limit for a wait, in milliseconds. The waits end as soon as their condition holds, so a
// passing test does not take this long.
const int StepTimeoutMs = 30000;
} // namespace

// Each test runs real shell commands through the application that init starts and cleanup ends.
// The usual course is to execute a step, wait for a word it prints, act on the input line or the
// window, wait for the end and compare the output.
class TestWindowStepTerminal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void stepSeesATerminalOnlyWhenAsked_data();
    void stepSeesATerminalOnlyWhenAsked();
    void gccColoursWithoutAFlag();
    void sizeFollowsTheView();
    void lineIsTypedIn();
    void passwordIsMaskedAndNeverShown();
    void controlKeysReachTheStep_data();
    void controlKeysReachTheStep();
    void pagerDoesNotWait();
    void stopEndsAStepOnATerminal();
    void inputLineStaysForTheWholeRun();
    void preferenceIsOfferedAndRemembered();

private:
    // Asked for anew at each use, because every test gets its own application; a stored pointer
    // would outlive it.
    Execution *runner() const { return modMain::MainApplication()->Execution(); }
    frmExec *form() const { return runner()->form(); }
    TerminalInputLine *input() const { return form()->txtInput; }
    // Handles events while waiting, so the step's output can arrive, and gives false once the time
    // is up.
    bool waitForOutput(const QString &text)
    {
        return QTest::qWaitFor([&] { return runner()->Output().contains(text); }, StepTimeoutMs);
    }
    bool waitForEnd()
    {
        return QTest::qWaitFor([&] { return !runner()->IsBusy(); }, StepTimeoutMs);
    }

    // Created by init and deleted by cleanup.
    ScriptedToolkit *m_toolkit = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWindowStepTerminal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Steps that use relative file names, such as broken.c, find them in this test's own
    // directory.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // Set before the application starts, so it comes up with the preference on. Tests that need it
    // off change it themselves.
    RunSettings::setStepsOnTerminal(true);
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(modMain::MainApplication());
    runner()->Show();
    // The tests measure the output view and type into the window, so it has to be on the screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(form()));
}

void TestWindowStepTerminal::cleanup()
{
    // A failed check leaves a test early and may leave its step running. It is stopped and waited
    // for before the application goes. The application may be missing altogether if init failed.
    if (modMain::MainApplication() && runner()->IsBusy()) {
        runner()->Stop();
        QVERIFY(waitForEnd());
    }
    // The reverse of init: first the application, then the toolkit that was created ahead of it.
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
    // The setting lasts longer than the application object, so it is put back for whatever runs
    // next.
    RunSettings::setStepsOnTerminal(false);
}

void TestWindowStepTerminal::stepSeesATerminalOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("expected");
    QTest::newRow("on") << true << "terminal xterm-256color";
    QTest::newRow("off") << false << "pipes";
}

void TestWindowStepTerminal::stepSeesATerminalOnlyWhenAsked()
{
    QFETCH(bool, on);
    QFETCH(QString, expected);
    // Replaces what init set, with the application already running; the step started next has to
    // follow the new value.
    RunSettings::setStepsOnTerminal(on);
    QVERIFY(runner()->Execute(shellLine(QStringLiteral(
        "if test -t 0 && test -t 1; then echo \"terminal $TERM\"; else echo pipes; fi"))));
    QVERIFY(waitForEnd());
    // An exact comparison: even from a terminal the line must end in a plain newline, without a
    // carriage return before it.
    QCOMPARE(runner()->Output(), expected + u'\n');
    QVERIFY(input()->isHidden());
}

void TestWindowStepTerminal::gccColoursWithoutAFlag()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        QSKIP("gcc is not installed");
    QFile source(m_dir->filePath(QStringLiteral("broken.c")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    // The semicolon after "return 0" is left out, which gives the one error the test looks for.
    source.write("int main(void)\n{\n    return 0\n}\n");
    source.close();
    QVERIFY(runner()->Execute(QStringLiteral("gcc -c broken.c -o /dev/null")));
    QVERIFY(waitForEnd());
    const QString output = runner()->Output();
    // gcc colours by itself when its error output is a terminal, and the command has no option
    // that asks for it. Output() keeps the escapes, which is why they can be looked for here.
    QVERIFY2(output.contains(QStringLiteral("\x1b[01;31m\x1b[Kerror: ")), qPrintable(output));
    // Shown as colour, not as escapes, and read as a diagnostic all the same.
    QVERIFY(!form()->txtOutput->text().contains(QChar(0x1b)));
    QVERIFY(form()->txtOutput->text().contains(QStringLiteral("error: expected")));
    QVERIFY(!output.contains(u'\r'));
}

void TestWindowStepTerminal::sizeFollowsTheView()
{
    // A shell runs a trap after the command in the foreground has ended, so the loop sleeps for
    // just 0.02 seconds at a time. With one long sleep the new size would be printed much too
    // late.
    QVERIFY(runner()->Execute(shellLine(QStringLiteral(
        "stty size; trap 'stty size' WINCH; echo ready; while :; do sleep 0.02; done"))));
    QVERIFY(waitForOutput(QStringLiteral("ready\n")));
    const QSize before = StepTerminalLink::visibleCharacters(form()->txtOutput);
    // The size it started with, or the one the window settled on right after
    // (the input line takes a row once the step is under way).
    const QString first =
        QString::number(before.height()) + u' ' + QString::number(before.width()) + u'\n';
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QString output = runner()->Output();
                     // Either the first line already has the view's size, or a WINCH that followed
                     // printed it as the last one.
                     return output.startsWith(first) || output.endsWith(first);
                 },
                 StepTimeoutMs),
             qPrintable(runner()->Output()));
    // Grows by clearly more than one character cell both ways, so that the rows and the columns
    // change.
    form()->resize(form()->width() + 200, form()->height() + 120);
    // Lets the new layout take effect before the view is measured again.
    QApplication::processEvents();
    const QSize after = StepTerminalLink::visibleCharacters(form()->txtOutput);
    QVERIFY(after.width() > before.width() && after.height() > before.height());
    // The step is told of every size on the way; the last is the view's.
    const QString last = QString::number(after.height()) + u' ' + QString::number(after.width());
    QVERIFY2(
        QTest::qWaitFor([&] { return runner()->Output().endsWith(last + u'\n'); }, StepTimeoutMs),
        qPrintable(runner()->Output()));
    // The script loops for ever, so it is for the test to end it.
    runner()->Stop();
    QVERIFY(waitForEnd());
}

void TestWindowStepTerminal::lineIsTypedIn()
{
    // The prompt has no newline after it, so waiting for it also shows that an unfinished line
    // gets through.
    QVERIFY(runner()->Execute(
        shellLine(QStringLiteral("printf 'Name? '; read name; echo \"hello <$name>\""))));
    QVERIFY(waitForOutput(QStringLiteral("Name? ")));
    // The prompt may arrive before the input line is shown, so this is waited for separately.
    QVERIFY(QTest::qWaitFor([&] { return input()->isVisible(); }, StepTimeoutMs));
    QVERIFY(!input()->isMasked());
    input()->editor()->setFocus();
    QTest::keyClicks(input()->editor(), QStringLiteral("Ada"));
    QTest::keyClick(input()->editor(), Qt::Key_Return);
    QVERIFY(waitForEnd());
    // The terminal echoes what was typed, as it would in a terminal window.
    QCOMPARE(runner()->Output(), QStringLiteral("Name? Ada\nhello <Ada>\n"));
    QVERIFY(input()->isHidden());
    // The typed text must be gone, or it would be waiting there for the next step.
    QVERIFY(input()->editor()->text().isEmpty());
}

void TestWindowStepTerminal::passwordIsMaskedAndNeverShown()
{
    // Echo is switched off before the prompt is printed, so whoever sees the prompt can rely on
    // it. The single "echo" replaces the newline that the terminal did not show.
    QVERIFY(runner()->Execute(shellLine(QStringLiteral(
        "stty -echo; printf 'Password: '; read pw; stty echo; echo; echo \"length ${#pw}\""))));
    QVERIFY(waitForOutput(QStringLiteral("Password: ")));
    // Nothing may be typed before the line is masked, so both conditions are waited for together.
    QVERIFY(QTest::qWaitFor([&] { return input()->isVisible() && input()->isMasked(); },
                            StepTimeoutMs));
    QTest::keyClicks(input()->editor(), QStringLiteral("s3cret"));
    QTest::keyClick(input()->editor(), Qt::Key_Return);
    QVERIFY(waitForEnd());
    // The length proves that the typed text reached the step without the step having to print it.
    QVERIFY2(runner()->Output().endsWith(QStringLiteral("length 6\n")),
             qPrintable(runner()->Output()));
    QVERIFY(!runner()->Output().contains(QStringLiteral("s3cret")));
    QVERIFY(!form()->txtOutput->text().contains(QStringLiteral("s3cret")));
    // Masking belongs to the prompt and must be gone for the next input.
    QVERIFY(!input()->isMasked());
}

void TestWindowStepTerminal::controlKeysReachTheStep_data()
{
    QTest::addColumn<bool>("useButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("ending");
    // With exec, sleep takes the shell's place, so the interrupt ends the step's own process and
    // is reported as signal 2.
    const QString sleeper = QStringLiteral("echo ready; exec sleep 30");
    // The end of input makes cat finish normally. The shell then goes on and prints its status, 0,
    // so the step was not simply killed.
    const QString reader = QStringLiteral("echo ready; cat; echo \"input ended $?\"");
    QTest::newRow("Ctrl+C key") << false << int(Qt::Key_C) << sleeper
                                << "# ended by signal 2 (Interrupt)";
    QTest::newRow("Ctrl+C button")
        << true << int(Qt::Key_C) << sleeper << "# ended by signal 2 (Interrupt)";
    QTest::newRow("Ctrl+D key") << false << int(Qt::Key_D) << reader << "input ended 0\n";
    QTest::newRow("Ctrl+D button") << true << int(Qt::Key_D) << reader << "input ended 0\n";
}

void TestWindowStepTerminal::controlKeysReachTheStep()
{
    QFETCH(bool, useButton);
    QFETCH(int, key);
    QFETCH(QString, script);
    QFETCH(QString, ending);
    QVERIFY(runner()->Execute(shellLine(script)));
    // The key must not be sent before the script is running; "ready" is its first output.
    QVERIFY(waitForOutput(QStringLiteral("ready\n")));
    QVERIFY(QTest::qWaitFor([&] { return input()->isVisible(); }, StepTimeoutMs));
    if (useButton) {
        // The buttons are found by their object names, so renaming them in TerminalInputLine
        // breaks these rows.
        const char *name = key == Qt::Key_C ? "cmdTerminalInterrupt" : "cmdTerminalEndOfFile";
        auto *button = input()->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        QTest::keyClick(input()->editor(), Qt::Key(key), Qt::ControlModifier);
    }
    QVERIFY(waitForEnd());
    QVERIFY2(form()->txtOutput->text().contains(ending), qPrintable(form()->txtOutput->text()));
}

void TestWindowStepTerminal::pagerDoesNotWait()
{
    // No key is pressed in this test. A pager that stopped after the first screen would keep the
    // step busy until waitForEnd gives up.
    QVERIFY(runner()->Execute(shellLine(QStringLiteral("seq 1 500 | ${PAGER:-less}"))));
    QVERIFY(waitForEnd());
    QVERIFY(runner()->Output().endsWith(QStringLiteral("499\n500\n")));
}

void TestWindowStepTerminal::stopEndsAStepOnATerminal()
{
    // The background sleep has the terminal open as well and would outlive the shell, so ending
    // the shell alone is not enough to be rid of the step.
    QVERIFY(runner()->Execute(shellLine(QStringLiteral("echo ready; sleep 30 & sleep 30"))));
    QVERIFY(waitForOutput(QStringLiteral("ready\n")));
    runner()->Stop();
    QVERIFY(waitForEnd());
    QVERIFY(input()->isHidden());
}

// Each step has a terminal of its own, but the input line does not come and
// go between them: that would lay the window out anew and resize the next
// step's terminal under it.
void TestWindowStepTerminal::inputLineStaysForTheWholeRun()
{
    QList<ArgumentList> entries;
    for (const char *word : {"one", "two", "three"}) {
        ArgumentList entry;
        // The word is printed only if the step's output is a terminal, so finding it below
        // confirms that for each of the three steps.
        entry.Parse(shellLine(QStringLiteral("test -t 1 && echo ") + QLatin1String(word)));
        entries.append(entry);
    }
    // Connected before the run starts, so that the first signal is counted too.
    QSignalSpy shownOrHidden(runner()->findChild<StepTerminalLink *>(),
                             &StepTerminalLink::inputShownChanged);
    QVERIFY(shownOrHidden.isValid());
    QVERIFY(runner()->CarryOut(entries, false));
    QVERIFY(waitForEnd());
    const QString shown = form()->txtOutput->text();
    // The word has to stand alone on a line; its appearance inside a shown command would not
    // count.
    for (const char *word : {"one", "two", "three"})
        QVERIFY2(shown.contains(u'\n' + QLatin1String(word) + u'\n'), qPrintable(shown));
    // Three steps that each showed and hid the line would give 6.
    QCOMPARE(shownOrHidden.count(), 2); // shown once, hidden once
    QVERIFY(input()->isHidden());
}

void TestWindowStepTerminal::preferenceIsOfferedAndRemembered()
{
    // init switched the preference on. It is turned off here directly and not through the menu
    // item, and the first trigger must still turn it on.
    RunSettings::setStepsOnTerminal(false);
    QAction *item = form()->mnuStepsOnTerminal;
    QVERIFY(item->isCheckable());
    item->trigger();
    QVERIFY(RunSettings::stepsOnTerminal());
    item->trigger();
    QVERIFY(!RunSettings::stepsOnTerminal());
}

// The window needs a QApplication, unlike the tests of the core classes, which do with
// QTEST_GUILESS_MAIN.
QTEST_MAIN(TestWindowStepTerminal)
#include "test_windowstepterminal.moc"
