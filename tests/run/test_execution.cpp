/*
 * Runs real child processes through the application's runner and compares what the runner
 * collected, what its output window shows and which message boxes the scripted toolkit recorded. A
 * typical test builds a command line for the test helper, calls Execute, lets the event loop run
 * until the runner is no longer running, and compares then. Where a test has to act in the middle
 * of a run, the helper waits until it is released, so the order of events does not hang on timing.
 * The later tests check the window itself: caption, size, showing and raising, menu and timer.
 */
#include "app/content/frmmain.h"
#include "app/output/frmexec.h"
#include "app/output/outputview.h"
#include "app/run/execution.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "descriptorsqueeze.h"
#include "kestrune_version.h"
#include "processprobe.h"
#include "runtexts.h"
#include "scriptedtoolkit.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>

using namespace RunTexts;
using namespace ProcessProbe;

namespace {

// An upper limit, not a delay: the waits return as soon as their condition holds, so a passing
// test does not spend this time.
const int StepTimeoutMs = 30000;

// The banner expected for a started step when it is the first text in the view; the last argument
// is true for that and is left out after earlier text.
QString helperStatus(const QString &line)
{
    return stepBanner(line, QStringLiteral("success"), true);
}

// The bytes expected from the helper's "bytes" command. For a size of 100 the values run from 0 to
// 99, so they are all ASCII and include line feed (10) and ESC (27).
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// counted(3) gives "1\n2\n3\n". No two lines are alike, so a piece that is lost, repeated or out
// of order changes the text.
QString counted(int count)
{
    QString text;
    for (int k = 1; k <= count; ++k)
        text += QString::number(k) + u'\n';
    return text;
}

} // namespace

// The process runner and its output window, inside the application as the
// program builds it.
class TestExecution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void echoTexts_data();
    void echoTexts();
    void echoSeparatesFromEarlierText();
    void silentChild();
    void smallOutputArrivesWhole();
    void largeOutputArrivesWholeAndInOrder();
    void itemsReachTheChildWithoutAShell();
    void missingProgramFailsWithoutABox();
    void stillRunning();
    void pipeFailure();
    void grandchildKeepsTheStepRunning();
    void stepTimeIsItsOwnProcesss();
    void ownLinesShowInTheViewsOwnStyle();
    void closedOutputEndsTheStep();
    void inputIsAtItsEnd();
    void characterSplitBetweenReadsStaysWhole();
    void statusLines_data();
    void statusLines();
    void clearWhileRunningKeepsOutput();
    void stopEndsTheStep();

    void captionAtCreationAndOnShow();
    void closingHidesWhileAChildRuns();
    void resizeFillsTheWindow_data();
    void resizeFillsTheWindow();
    void minimisedLeavesTheViewAsItWas();
    void echoShowsButDoesNotRaise();
    void contextMenuOffersStop();
    void timerTicksForTheRunnersLife();

private:
    // Looked up anew at each call, because every test gets an application of its own; a pointer
    // kept from one test would dangle in the next.
    Execution *runner() const { return modMain::MainApplication()->Execution(); }
    frmExec *form() const { return runner()->form(); }
    OutputView *view() const { return form()->txtOutput; }
    // Returns false on a timeout, so callers wrap it in QVERIFY. The end it waits for is that of
    // the step's output, which can come before or after the end of the child.
    bool waitForEnd() const
    {
        // qWaitFor processes events while it waits, so the runner can go on collecting output; a
        // blocking wait would hold it up.
        return QTest::qWaitFor([this] { return !runner()->Running(); }, StepTimeoutMs);
    }

    // Owned by the test object: made in init and deleted in cleanup.
    ScriptedToolkit *m_toolkit = nullptr;
};

// Qt Test calls this before each test function and each data row, so every one of them starts with
// an empty view and no recorded calls.
void TestExecution::init()
{
    // Made before the application and deleted after its shutdown, so it is there for the whole of
    // the application's life.
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(modMain::MainApplication());
}

void TestExecution::cleanup()
{
    // A test that failed halfway can leave its child running. The application is checked first,
    // because runner() goes through that pointer.
    if (modMain::MainApplication() && runner()->Running())
        QVERIFY(waitForEnd());
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
}

void TestExecution::echoTexts_data()
{
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("success");
    QTest::addColumn<QString>("text");

    QTest::newRow("issue and status")
        << "gcc -c a.c"
        << "success"
        << "# /-----------------------------------------------------\n"
           "# | gcc -c a.c\n"
           "# | [success]\n"
           "# \\-----------------------------------------------------\n";
    // An empty status drops its line altogether instead of showing empty brackets.
    QTest::newRow("no status: three lines")
        << "just the issue"
        << ""
        << "# /-----------------------------------------------------\n"
           "# | just the issue\n"
           "# \\-----------------------------------------------------\n";
    // An empty issue, unlike an empty status, keeps its line, with the blank after the bar.
    QTest::newRow("empty issue") << ""
                                 << "x"
                                 << "# /-----------------------------------------------------\n"
                                    "# | \n"
                                    "# | [x]\n"
                                    "# \\-----------------------------------------------------\n";
    QTest::newRow("text outside ASCII")
        << "cd /tmp/Grüße"
        << "error: No such file or directory"
        << "# /-----------------------------------------------------\n"
           "# | cd /tmp/Grüße\n"
           "# | [error: No such file or directory]\n"
           "# \\-----------------------------------------------------\n";
}

void TestExecution::echoTexts()
{
    QFETCH(QString, issue);
    QFETCH(QString, success);
    QFETCH(QString, text);
    runner()->Echo(issue, success);
    QCOMPARE(view()->text(), text);
    // The window starts hidden, so it is Echo that has shown it.
    QVERIFY(form()->isVisible());
    QVERIFY(m_toolkit->calls().isEmpty());
}

void TestExecution::echoSeparatesFromEarlierText()
{
    runner()->Echo(QStringLiteral("one"), QStringLiteral("a"));
    runner()->Echo(QStringLiteral("two"));
    // Only the first banner is built with true; the second one follows earlier text and brings the
    // separating break with it.
    QCOMPARE(view()->text(), banner(QStringLiteral("one"), QStringLiteral("a"), true) +
                                 banner(QStringLiteral("two"), QString()));
    // The separating break leaves exactly one empty line.
    QVERIFY(view()->text().contains(ClosingRule + u'\n' + OpeningRule));
    // Three breaks in a row would make two empty lines.
    QVERIFY(!view()->text().contains(QStringLiteral("\n\n\n")));
}

// Without commands the helper writes nothing and exits with code 0, which leaves just the banner
// and the status line in the view.
void TestExecution::silentChild()
{
    const QString line = helperLine({});
    QVERIFY(runner()->Execute(line));
    // The event loop has not run since Execute, so the step still counts as running even if the
    // child is already gone.
    QVERIFY(runner()->Running());
    // The banner comes right after the start, before any output.
    QCOMPARE(view()->text(), helperStatus(line));
    QVERIFY(waitForEnd());
    QCOMPARE(runner()->Output(), QString());
    // steady() puts T in place of the measured seconds, which differ from run to run.
    QCOMPARE(steady(view()->text()), helperStatus(line) + "# exit code 0 after T s\n");
    QVERIFY(m_toolkit->calls().isEmpty());
}

void TestExecution::smallOutputArrivesWhole()
{
    const QString line = helperLine({"bytes", "100"});
    // The spy has to be there before Execute, because the change to true is signalled during that
    // call.
    QSignalSpy changes(runner(), &Execution::runningChanged);
    QVERIFY(runner()->Execute(line));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toBool(), true);
    // Waits for the second signal, the change to false; the first one is already in the list.
    QVERIFY(changes.wait(StepTimeoutMs));
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.last().first().toBool(), false);
    const QString bytes = QString::fromLatin1(pattern(100));
    QCOMPARE(runner()->Output(), bytes);
    // The output does not end with a line break, so the status line starts
    // on a line of its own; the ESC among the bytes may have changed the
    // style, so a reset puts the status line in the view's own. (The view
    // keeps the bytes as they came; what it shows of the control characters
    // among them is tested with the view.)
    QCOMPARE(steady(QString::fromLatin1(view()->buffer().toUtf8())),
             helperStatus(line) + bytes + "\n\x1b[0m# exit code 0 after T s\n");
}

void TestExecution::largeOutputArrivesWholeAndInOrder()
{
    const int count = 1400000; // about 10.5 MB
    const QString expected = counted(count);
    // The numbers have 8,688,896 digits and 1,400,000 line breaks, 10,088,896 characters in all.
    // That is only just above the limit, so a noticeably smaller count fails here.
    QVERIFY(expected.size() > 10 * 1000 * 1000);
    const QString line = helperLine({"count", QString::number(count)});
    QVERIFY(runner()->Execute(line));
    QVERIFY(waitForEnd());
    // QVERIFY reports just the expression; QCOMPARE would format both huge texts on a failure.
    QVERIFY(runner()->Output() == expected);
    const QString text = steady(view()->text());
    QVERIFY(text == helperStatus(line) + expected + "# exit code 0 after T s\n");
    // The seven further lines come from what frames the numbers: the banner before them and the
    // status line after them.
    QCOMPARE(view()->lineCount(), qsizetype(count + 7));
}

// The joined text goes back into exactly its items: nothing a shell would
// read into it happens.
void TestExecution::itemsReachTheChildWithoutAShell()
{
    // A shell would split this at the semicolon, expand $HOME, the backquotes and the star, strip
    // the quotes and write to out.txt. The child has to get it as one item and print it back
    // unchanged.
    const QString tricky = QStringLiteral("a;b $HOME `id` 'q' \"d\" \\ * > out.txt");
    // The empty item must survive too. If it were dropped, the second "print" would take the word
    // "print" as its text, and "|end" would be left over as a command.
    QVERIFY(runner()->Execute(helperLine({"print", tricky, "print", "", "print", "|end"})));
    QVERIFY(waitForEnd());
    QCOMPARE(runner()->Output(), tricky + QStringLiteral("|end"));
}

void TestExecution::missingProgramFailsWithoutABox()
{
    // Taken before the attempt, so that the count at the end shows whether a failed start leaves a
    // descriptor open.
    const int descriptors = settledDescriptorCount();
    const QString line = QStringLiteral("kestrune-no-such-program -x");
    QVERIFY(!runner()->Execute(line));
    QVERIFY(!runner()->Running());
    QVERIFY(m_toolkit->calls().isEmpty());
    // The failure takes the place of "success" in the banner, and no status line follows, since
    // nothing ran.
    QCOMPARE(view()->text(),
             stepBanner(
                 line, QStringLiteral("error: CreateProcess failed (2): No such file or directory"),
                 true));
    QCOMPARE(runner()->Output(), QString());
    QCOMPARE(openDescriptorCount(), descriptors);
}

void TestExecution::stillRunning()
{
    // "hold" reports its pid and waits for the release; "first" is printed only after that, so the
    // first step is surely running when the second is tried.
    const QString first = helperLine({"hold", "print", "first"});
    const QString second = helperLine({"print", "second"});
    QVERIFY(runner()->Execute(first));
    QVERIFY(!runner()->Execute(second));
    QVERIFY(runner()->Running());
    // The pid has to have arrived before it can be read from the output.
    QTRY_VERIFY_WITH_TIMEOUT(runner()->Output().startsWith(QStringLiteral("held-pid=")),
                             StepTimeoutMs);
    const QString held = runner()->Output();
    // value(0) yields 0 instead of reading past the end should the list be empty.
    QVERIFY(release(pidsAfter(held.toLatin1(), QStringLiteral("held-pid")).value(0)));
    QCOMPARE(m_toolkit->messages().size(), 1);
    const ScriptedToolkit::Call box = m_toolkit->messages().first();
    QCOMPARE(box.text, QStringLiteral("Still running!"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Exclamation);
    QCOMPARE(box.title, QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
    QVERIFY(waitForEnd());
    // The first child's output goes on arriving after the refusal.
    QCOMPARE(runner()->Output(), held + QStringLiteral("first"));
    // The refusal is echoed before the event loop has delivered any output of the first child, so
    // the second banner stands directly after the first.
    QCOMPARE(steady(view()->text()),
             helperStatus(first) +
                 stepBanner(second, QStringLiteral(
                                        "error: CreateProcess failed (%1): Device or resource busy")
                                        .arg(EBUSY)) +
                 held + "first\n# exit code 0 after T s\n");
}

void TestExecution::pipeFailure()
{
    // Gives the runner an output to keep, which the last check looks for after the failed start.
    runner()->Execute(helperLine({"print", "earlier"}));
    QVERIFY(waitForEnd());
    // Empties the view alone, so the next banner is again the first text in it.
    view()->clear();
    const QString line = helperLine({});
    // Starts as true so that only the result of Execute can make the check below pass.
    bool started = true;
    {
        // While the squeeze lives, opening the pipe fails with EMFILE. The block ends it before
        // the checks, which may need descriptors themselves.
        DescriptorSqueeze squeeze(0);
        started = runner()->Execute(line);
    }
    QVERIFY(!started);
    QVERIFY(!runner()->Running());
    QCOMPARE(m_toolkit->messages().size(), 1);
    const ScriptedToolkit::Call box = m_toolkit->messages().first();
    // The one failure is told twice with the same number: the box names CreatePipe, the banner in
    // the view CreateProcess.
    QCOMPARE(box.text, QStringLiteral("CreatePipe failed. Error: %1").arg(EMFILE));
    QCOMPARE(box.icon, MsgIcon::None);
    QCOMPARE(box.title, QString()); // the plain title
    QCOMPARE(
        view()->text(),
        stepBanner(
            line,
            QStringLiteral("error: CreateProcess failed (%1): Too many open files").arg(EMFILE),
            true));
    // No child was started: the output of the last one stays.
    QCOMPARE(runner()->Output(), QStringLiteral("earlier"));
}

void TestExecution::grandchildKeepsTheStepRunning()
{
    QVERIFY(runner()->Execute(helperLine({"grandchild-hold", "late"})));
    QTRY_VERIFY_WITH_TIMEOUT(runner()->Output().startsWith(QStringLiteral("held-pid=")),
                             StepTimeoutMs);
    // The child has ended, and is reaped at once; its grandchild holds the
    // output.
    const qint64 child = runner()->engine().processId();
    // An empty state means that the pid is gone; a child that had ended without being reaped would
    // still show as a zombie.
    QTRY_COMPARE_WITH_TIMEOUT(processState(child), QString(), StepTimeoutMs);
    QVERIFY(runner()->Running());
    const QString held = runner()->Output();
    // This pid is the grandchild's, taken from its own output, since the engine knows only the
    // child's.
    QVERIFY(release(pidsAfter(held.toLatin1(), QStringLiteral("held-pid")).value(0)));
    QVERIFY(waitForEnd());
    QCOMPARE(runner()->Output(), held + QStringLiteral("late"));
    // The grandchild is released without a long wait, so the status line has no second time; the
    // next test covers the case where it does.
    QVERIFY(steady(view()->text()).endsWith("\nlate\n# exit code 0 after T s\n"));
}

// A grandchild holds the output long after the child has ended: the time
// is the child's, and the status line tells when the output ended.
void TestExecution::stepTimeIsItsOwnProcesss()
{
    QVERIFY(runner()->Execute(helperLine({"grandchild-hold", "late"})));
    QTRY_VERIFY_WITH_TIMEOUT(runner()->Output().startsWith(QStringLiteral("held-pid=")),
                             StepTimeoutMs);
    const qint64 child = runner()->engine().processId();
    QTRY_COMPARE_WITH_TIMEOUT(processState(child), QString(), StepTimeoutMs);
    // Well past the second after which the output counts as going on alone.
    QTest::qWait(1500);
    QVERIFY(release(pidsAfter(runner()->Output().toLatin1(), QStringLiteral("held-pid")).value(0)));
    QVERIFY(waitForEnd());
    // The first group captures the child's own time, the second the time at which the output
    // ended, both counted from the start.
    static const QRegularExpression status(QStringLiteral(
        "\nlate\n# exit code 0 after (\\d+\\.\\d\\d) s; output ended (\\d+\\.\\d\\d) s after the "
        "start\n$"));
    const QRegularExpressionMatch match = status.match(view()->text());
    QVERIFY2(match.hasMatch(), qPrintable(view()->text()));
    const double own = match.captured(1).toDouble();
    const double outputEnd = match.captured(2).toDouble();
    // The wait of 1500 ms began after the child was gone, so it lies wholly between the two times:
    // 0.02 and 1.60, for example, differ by 1.58.
    QVERIFY2(outputEnd - own >= 1.5, qPrintable(view()->text()));
}

// A step that ends inside its colours (green on green) leaves them to
// itself: the status line and whatever follows show in the view's style.
void TestExecution::ownLinesShowInTheViewsOwnStyle()
{
    // JoinedText quotes the items as needed, so the script with its blanks reaches /bin/sh as one
    // item.
    ArgumentList line;
    // The script sets green on green and ends without a reset, so a style that leaked out would
    // make the following lines unreadable.
    for (const char *item : {"/bin/sh", "-c", "printf '\\033[32;42mgreen'; exit 2"})
        line.AddItem(QString::fromLatin1(item));
    QVERIFY(runner()->Execute(line.JoinedText()));
    QVERIFY(waitForEnd());
    // Adds a banner after the status line, so that later text is checked as well.
    runner()->Echo(QStringLiteral("next"), QStringLiteral("status"));
    const OutputBuffer &buffer = view()->buffer();
    qsizetype status = -1;
    for (qsizetype k = 0; k < buffer.lineCount(); ++k) {
        if (buffer.lineText(k).startsWith(QStringLiteral("# exit code 2")))
            status = k;
    }
    // Zero is refused as well as -1, because the line before the status line is read next.
    QVERIFY2(status > 0, qPrintable(view()->text()));
    // The step's own text is coloured; nothing of Kestrune's after it.
    QVERIFY(!buffer.shownLine(status - 1).spans.empty());
    // No spans means that nothing in the line is coloured, and a default end style that nothing is
    // carried into the next line.
    for (qsizetype k = status; k < buffer.lineCount(); ++k) {
        QVERIFY2(buffer.shownLine(k).spans.empty(), qPrintable(buffer.lineText(k)));
        QVERIFY(buffer.shownLine(k).endStyle.isDefault());
    }
}

void TestExecution::closedOutputEndsTheStep()
{
    // The helper reports its pid while it still can, closes its output and then stays alive until
    // it is released.
    QVERIFY(runner()->Execute(helperLine({"pgid", "close-output", "hold"})));
    QVERIFY(waitForEnd());
    const QList<qint64> pids = pidsAfter(runner()->Output().toLatin1(), QStringLiteral("pid"));
    QCOMPARE(pids.size(), 1);
    // The run is over although the child still lives: the end of the output decides.
    QVERIFY(isAlive(pids.first()));
    QVERIFY(steady(view()->text())
                .endsWith("\n# output ended after T s, but process P is still running\n"));
    // steady() has replaced the number by P above, so the real pid is checked in the raw text.
    QVERIFY(view()->text().contains(QStringLiteral("process %1 is").arg(pids.first())));
    QVERIFY(release(pids.first()));
    // It is reaped once it exits: no zombie stays.
    QTRY_COMPARE_WITH_TIMEOUT(processState(pids.first()), QString(), StepTimeoutMs);
}

void TestExecution::inputIsAtItsEnd()
{
    // The helper counts the bytes it can read; zero shows that it met the end of its input instead
    // of waiting for more.
    QVERIFY(runner()->Execute(helperLine({"stdin"})));
    QVERIFY(waitForEnd());
    QCOMPARE(runner()->Output(), QStringLiteral("stdin-bytes=0\n"));
}

// The first read ends inside the euro sign; a banner echoed before its last
// byte arrives must not cut it.
void TestExecution::characterSplitBetweenReadsStaysWhole()
{
    // 41 is "A", and e2 82 are the first two of the three UTF-8 bytes of the euro sign. After the
    // release, ac completes it and 0a ends the line.
    const QString line = helperLine({"block", "hex", "41e282", "await", "hex", "ac0a"});
    QVERIFY(runner()->Execute(line));
    // The two bytes of the unfinished character are held back, so only "A" has been decoded so
    // far.
    QTRY_COMPARE_WITH_TIMEOUT(runner()->Output(), QStringLiteral("A"), StepTimeoutMs);
    runner()->Echo(QStringLiteral("between"));
    QVERIFY(release(runner()->engine().processId()));
    QVERIFY(waitForEnd());
    QCOMPARE(runner()->Output(), QStringLiteral("A€\n"));
    // The euro sign comes out whole after the banner, although its bytes arrived on both sides of
    // it.
    QCOMPARE(steady(view()->text()), helperStatus(line) + "A" + banner("between", QString()) +
                                         "€\n# exit code 0 after T s\n");
}

void TestExecution::statusLines_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("tail"); // a regular expression

    QTest::newRow("exit code 3") << QStringList{"print", "x\n", "exit", "3"}
                                 << "x\n# exit code 3 after T s\n";
    // The highest exit code a process can hand to its parent.
    QTest::newRow("exit code 255") << QStringList{"exit", "255"} << "# exit code 255 after T s\n";
    // "x" ends without a break, so the runner adds one before the status line. Any text is
    // accepted between the brackets; only the signal number is fixed.
    QTest::newRow("SIGTERM") << QStringList{"print", "x", "raise", "15"}
                             << "x\n# ended by signal 15 \\(.+\\) after T s\n";
    QTest::newRow("SIGKILL") << QStringList{"raise", "9"}
                             << "# ended by signal 9 \\(.+\\) after T s\n";
}

void TestExecution::statusLines()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, tail);
    const QString line = helperLine(commands);
    QVERIFY(runner()->Execute(line));
    QVERIFY(waitForEnd());
    const QString text = steady(view()->text());
    QVERIFY(text.startsWith(helperStatus(line)));
    // The banner holds the command line, whose characters could mean something in a pattern, so it
    // is compared as plain text and cut off first.
    const QString rest = text.mid(helperStatus(line).size());
    // Anchored at both ends, so extra text around the status line fails the test.
    const QRegularExpression expected(QRegularExpression::anchoredPattern(tail));
    QVERIFY2(expected.match(rest).hasMatch(), qPrintable(rest));
}

void TestExecution::clearWhileRunningKeepsOutput()
{
    QVERIFY(runner()->Execute(helperLine({"block", "print", "one ", "await", "print", "two"})));
    QTRY_COMPARE_WITH_TIMEOUT(runner()->Output(), QStringLiteral("one "), StepTimeoutMs);
    // Clears the view but not the collected output: "one " is gone from the window and still in
    // Output() at the end.
    runner()->Clear();
    QCOMPARE(view()->text(), QString());
    QVERIFY(release(runner()->engine().processId()));
    QVERIFY(waitForEnd());
    QCOMPARE(runner()->Output(), QStringLiteral("one two"));
    QCOMPARE(steady(view()->text()), QStringLiteral("two\n# exit code 0 after T s\n"));
}

void TestExecution::stopEndsTheStep()
{
    runner()->Stop(); // nothing runs: nothing happens
    QVERIFY(runner()->Execute(helperLine({"chain", "3", "1000000"})));
    // Stop must not come before all three processes of the chain have reported, or the check of
    // their pids below would cover fewer.
    QTRY_COMPARE_WITH_TIMEOUT(
        pidsAfter(runner()->Output().toLatin1(), QStringLiteral("chain-pid")).size(), 3,
        StepTimeoutMs);
    runner()->Stop();
    QVERIFY(waitForEnd());
    QVERIFY(steady(view()->text()).endsWith(QStringLiteral("after T s\n")));
    QVERIFY(view()->text().contains(QStringLiteral("# ended by signal 15 (")));
    // Goes through the whole chain, not just the direct child: stopping has to end its descendants
    // too.
    for (qint64 pid : pidsAfter(runner()->Output().toLatin1(), QStringLiteral("chain-pid")))
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), 3000);
}

void TestExecution::captionAtCreationAndOnShow()
{
    QCOMPARE(form()->windowTitle(), QStringLiteral("[Output] - Kestrune " KESTRUNE_VERSION_STRING));
    Application *app = modMain::MainApplication();
    app->FileNew();
    runner()->Show();
    QCOMPARE(form()->windowTitle(),
             QStringLiteral("New File - [Output] - Kestrune " KESTRUNE_VERSION_STRING));
    QVERIFY(form()->isVisible());
    // Set behind the application's back, so nothing updates the caption until the next Show, which
    // uses only the last part of the path.
    ApplicationProbe::fileName(*app) = QStringLiteral("/home/user/demo/build.kst");
    // The caption names the project that was current at the last Show.
    QCOMPARE(form()->windowTitle(),
             QStringLiteral("New File - [Output] - Kestrune " KESTRUNE_VERSION_STRING));
    runner()->Show();
    QCOMPARE(form()->windowTitle(),
             QStringLiteral("build.kst - [Output] - Kestrune " KESTRUNE_VERSION_STRING));
}

void TestExecution::closingHidesWhileAChildRuns()
{
    runner()->Show();
    QVERIFY(runner()->Execute(helperLine({"hold", "print", "late"})));
    // The window refuses to close and hides instead, so the view lives on and takes in the rest of
    // the output.
    QVERIFY(!form()->close());
    QVERIFY(!form()->isVisible());
    QVERIFY(runner()->Running());
    QTRY_VERIFY_WITH_TIMEOUT(runner()->Output().startsWith(QStringLiteral("held-pid=")),
                             StepTimeoutMs);
    QVERIFY(release(runner()->engine().processId()));
    QVERIFY(waitForEnd());
    QVERIFY(!form()->isVisible()); // the output alone does not show it
    QVERIFY(runner()->Output().endsWith(QStringLiteral("\nlate")));
    modMain::MainApplication()->form()->mnuFileShowOutput->trigger();
    QVERIFY(form()->isVisible());
    QVERIFY(steady(view()->text()).endsWith("late\n# exit code 0 after T s\n"));
}

void TestExecution::resizeFillsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("larger") << QSize(800, 600) << QRect(0, 0, 800, 600);
    QTest::newRow("narrow") << QSize(120, 400) << QRect(0, 0, 120, 400);
    // The view keeps a height of at least 32, so in a window 10 high it reaches beyond the lower
    // edge.
    QTest::newRow("very low") << QSize(400, 10) << QRect(0, 0, 400, 32);
}

void TestExecution::resizeFillsTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(QRect, geometry);
    runner()->Show();
    form()->resize(size);
    // Retried because a window system may apply the new size later.
    QTRY_COMPARE(form()->size(), size);
    QCOMPARE(view()->geometry(), geometry);
}

void TestExecution::minimisedLeavesTheViewAsItWas()
{
    runner()->Show();
    form()->resize(600, 400);
    QTRY_COMPARE(view()->geometry(), QRect(0, 0, 600, 400));
    form()->setWindowState(Qt::WindowMinimized);
    QVERIFY(form()->isMinimized());
    form()->resize(300, 200);
    // Delivers any pending resize events; without this the check could pass before the window has
    // reacted.
    QCoreApplication::processEvents();
    QCOMPARE(view()->geometry(), QRect(0, 0, 600, 400));
}

// The count goes up with each Show, here to 1 and 2, stays put for an echo into a visible window,
// and goes to 3 for an echo into a hidden one.
void TestExecution::echoShowsButDoesNotRaise()
{
    QVERIFY(!form()->isVisible());
    runner()->Show();
    QCOMPARE(form()->broughtToFrontCount(), 1);
    runner()->Echo(QStringLiteral("while visible"));
    QCOMPARE(form()->broughtToFrontCount(), 1);
    runner()->Show();
    QCOMPARE(form()->broughtToFrontCount(), 2);
    // Hidden, an echo does all that Show does.
    form()->hide();
    runner()->Echo(QStringLiteral("while hidden"));
    QVERIFY(form()->isVisible());
    QCOMPARE(form()->broughtToFrontCount(), 3);
}

void TestExecution::contextMenuOffersStop()
{
    // One action object serves the main window, the context menu and the output window, so its
    // enabled state is the same in all three.
    QAction *stop = modMain::MainApplication()->form()->mnuFileStop;
    const std::unique_ptr<QMenu> menu = view()->createContextMenu();
    QVERIFY(menu->actions().contains(stop));
    QVERIFY(!stop->isEnabled());               // no run is under way
    QVERIFY(form()->actions().contains(stop)); // its key works in the output window
}

// No child has been started here, so the timer runs independently of any step.
void TestExecution::timerTicksForTheRunnersLife()
{
    QTimer *tick = form()->tmrTick;
    QCOMPARE(tick->objectName(), QStringLiteral("tmrTick"));
    QCOMPARE(tick->interval(), 100);
    QVERIFY(tick->isActive());
    QCOMPARE(view()->objectName(), QStringLiteral("txtOutput"));
}

// Creates a QApplication, which the windows need. The moc file is included because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestExecution)
#include "test_execution.moc"
