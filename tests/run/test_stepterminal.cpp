/*
 * Runs short shell scripts as steps on a pseudoterminal and checks both directions: the bytes a
 * step writes, and the typed lines, control keys and size changes that reach it. Most tests use
 * TerminalStep, which starts the script on construction and gathers output and outcome from
 * signals while the waits run the event loop. Scripts that are to receive something first print
 * "ready" or a prompt, and the test waits for that before it acts. The other tests use
 * ChildProcess directly, to end the input from the start or to reuse one object for many steps.
 */
#include "core/run/childprocess.h"
#include "core/run/pseudoterminal.h"
#include "core/run/spawner.h"
#include "processprobe.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace ProcessProbe;

namespace {

// An upper limit for a single wait, not a delay: the waits return as soon as their condition
// holds.
const int StepTimeoutMs = 30000;

QStringList shell(const QString &script)
{
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script};
}

// One step on a terminal, with what it wrote so far.
class TerminalStep
{
public:
    // Terminal and size are set before the start, so the script finds them from its first command
    // on. The signals are connected before it too, so no output and no early end can be missed.
    explicit TerminalStep(const QString &script, int columns = 80, int rows = 24)
    {
        m_process.setOnTerminal(true);
        m_process.setTerminalSize(columns, rows);
        QObject::connect(&m_process, &ChildProcess::outputReady,
                         [this](const QByteArray &bytes) { output += bytes; });
        QObject::connect(&m_process, &ChildProcess::finished, [this](const ChildOutcome &o) {
            outcome = o;
            ended = true;
        });
        started = m_process.start(shell(script)).started();
    }
    ChildProcess &process() { return m_process; }
    // Also stops waiting when the step ends, so a script that dies early fails at once instead of
    // after the full timeout. The second check then decides whether the text really came.
    bool waitFor(const QByteArray &text)
    {
        return QTest::qWaitFor([&] { return output.contains(text) || ended; }, StepTimeoutMs) &&
               output.contains(text);
    }
    bool waitForEnd()
    {
        return QTest::qWaitFor([&] { return ended; }, StepTimeoutMs);
    }

    QByteArray output;
    ChildOutcome outcome;
    bool started = false;
    bool ended = false;

private:
    // Declared last and so destroyed first, while the members its signal handlers write to still
    // exist.
    ChildProcess m_process;
};

} // namespace

class TestStepTerminal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepSeesATerminal_data();
    void stepSeesATerminal();
    void environmentNamesTheTerminal_data();
    void environmentNamesTheTerminal();
    void sizeFollowsResize();
    void typedLineIsRead();
    void passwordIsNotEchoed();
    void interruptAndEndOfFile_data();
    void interruptAndEndOfFile();
    void inputEndedForUnattendedRuns();
    void stopEndsAStepOnATerminal();
    void noDescriptorIsLeftBehind();
};

// The step's output arrives as written: no carriage return is added.
void TestStepTerminal::stepSeesATerminal_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("all three are terminals")
        << "test -t 0 && test -t 1 && test -t 2 && echo tty" << QByteArray("tty\n");
    // /dev/tty can be opened only by a process that has a controlling terminal, so this shows more
    // than the three descriptors being terminals.
    QTest::newRow("controlling terminal") << "echo direct >/dev/tty" << QByteArray("direct\n");
    // A terminal that translates line ends would deliver "a\r\nb\r\r\nc" here. The colour
    // sequences must pass through unchanged as well.
    QTest::newRow("bytes untranslated")
        << "printf 'a\\nb\\r\\nc\\033[31mred\\033[0m'" << QByteArray("a\nb\r\nc\x1b[31mred\x1b[0m");
    // In the state column of ps, "+" marks a process in the terminal's foreground group, the group
    // that may read from the terminal and gets its Ctrl+C.
    QTest::newRow("foreground group")
        << "ps -o stat= -p $$ | grep -q '+' && echo fg" << QByteArray("fg\n");
}

void TestStepTerminal::stepSeesATerminal()
{
    QFETCH(QString, script);
    QFETCH(QByteArray, expected);
    TerminalStep step(script);
    QVERIFY(step.started);
    QVERIFY(step.waitForEnd());
    QCOMPARE(step.output, expected);
    QCOMPARE(step.outcome.end, ChildOutcome::End::Exited);
    QCOMPARE(step.outcome.exitCode, 0);
}

void TestStepTerminal::environmentNamesTheTerminal_data()
{
    QTest::addColumn<QByteArray>("pager");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("pagers unset") << QByteArray() << QByteArray("xterm-256color cat cat\n");
    // PAGER and GIT_PAGER are decided separately: a PAGER the user has set stays, while the unset
    // GIT_PAGER still becomes cat.
    QTest::newRow("user's pager kept")
        << QByteArray("more") << QByteArray("xterm-256color more cat\n");
}

void TestStepTerminal::environmentNamesTheTerminal()
{
    QFETCH(QByteArray, pager);
    QFETCH(QByteArray, expected);
    const QByteArray oldTerm = qgetenv("TERM");
    // Differs from the expected value on purpose, so "xterm-256color" in the output cannot simply
    // be inherited from the test's own environment.
    qputenv("TERM", "dumb");
    qunsetenv("GIT_PAGER");
    if (pager.isEmpty())
        qunsetenv("PAGER");
    else
        qputenv("PAGER", pager);
    TerminalStep step(QStringLiteral("echo $TERM $PAGER $GIT_PAGER"));
    QVERIFY(step.waitForEnd());
    // Put back before the comparison, because a failing QCOMPARE returns from the function at
    // once.
    qputenv("TERM", oldTerm);
    qunsetenv("PAGER");
    QCOMPARE(step.output, expected);
}

void TestStepTerminal::sizeFollowsResize()
{
    // The trap is set before "ready" is printed, so the resize cannot arrive too early. A shell
    // runs a trap only after its current command ends, hence the loop of short sleeps instead of
    // one long one.
    TerminalStep step(QStringLiteral("trap 'stty size; exit 0' WINCH; stty size; echo ready; "
                                     "while :; do sleep 0.02; done"),
                      100, 30);
    QVERIFY(step.waitFor("ready\n"));
    // stty prints rows before columns, while setTerminalSize() takes columns first: 100 by 30
    // reads "30 100".
    QVERIFY(step.output.startsWith("30 100\n"));
    step.process().setTerminalSize(132, 43);
    QVERIFY(step.waitForEnd());
    QVERIFY2(step.output.endsWith("43 132\n"), step.output.constData());
}

void TestStepTerminal::typedLineIsRead()
{
    TerminalStep step(QStringLiteral("echo ready; read line; echo \"got <$line>\""));
    QVERIFY(step.waitFor("ready\n"));
    QVERIFY(step.process().terminal());
    QVERIFY(step.process().terminal()->echoes());
    QVERIFY(step.process().terminal()->type("hello there\r"));
    QVERIFY(step.waitForEnd());
    // The middle line is the terminal's echo of the typing, and the last is the script's answer.
    // The typed "\r" reaches the script as the end of the line and is not part of $line.
    QCOMPARE(step.output, QByteArray("ready\nhello there\ngot <hello there>\n"));
    // The terminal exists only as long as the step does; callers must expect null afterwards.
    QVERIFY(!step.process().terminal());
}

void TestStepTerminal::passwordIsNotEchoed()
{
    TerminalStep step(QStringLiteral(
        "stty -echo; printf 'Password: '; read pw; stty echo; echo; echo \"length ${#pw}\""));
    QVERIFY(step.waitFor("Password: "));
    // Typing before echo is off would put the password into the output, so the terminal's state is
    // awaited and not just the prompt.
    QVERIFY(QTest::qWaitFor([&] { return !step.process().terminal()->echoes(); }, StepTimeoutMs));
    QVERIFY(step.process().terminal()->type("s3cret\r"));
    QVERIFY(step.waitForEnd());
    QVERIFY2(!step.output.contains("s3cret"), step.output.constData());
    QVERIFY2(step.output.endsWith("length 6\n"), step.output.constData());
}

void TestStepTerminal::interruptAndEndOfFile_data()
{
    QTest::addColumn<bool>("interrupt");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QByteArray>("tail");
    // exec puts sleep in the shell's place, so the signal's effect on it is the outcome of the
    // step itself and not something a shell reports.
    QTest::newRow("Ctrl+C") << true << "echo ready; exec sleep 30" << int(SIGINT) << QByteArray();
    // Ctrl+D on an empty line ends the input for cat alone. The shell goes on and prints cat's
    // exit status.
    QTest::newRow("Ctrl+D") << false << "echo ready; cat; echo \"cat ended $?\"" << 0
                            << QByteArray("cat ended 0\n");
}

void TestStepTerminal::interruptAndEndOfFile()
{
    QFETCH(bool, interrupt);
    QFETCH(QString, script);
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, tail);
    TerminalStep step(script);
    QVERIFY(step.waitFor("ready\n"));
    PseudoTerminal *terminal = step.process().terminal();
    QVERIFY(interrupt ? terminal->interrupt() : terminal->endOfFile());
    QVERIFY(step.waitForEnd());
    if (signalNumber) {
        QCOMPARE(step.outcome.end, ChildOutcome::End::Signalled);
        QCOMPARE(step.outcome.signalNumber, signalNumber);
    } else {
        QCOMPARE(step.outcome.exitCode, 0);
    }
    QVERIFY2(step.output.endsWith(tail), step.output.constData());
}

void TestStepTerminal::inputEndedForUnattendedRuns()
{
    ChildProcess process;
    process.setOnTerminal(true);
    process.setTerminalInputEnded(true);
    QByteArray output;
    connect(&process, &ChildProcess::outputReady, [&](const QByteArray &b) { output += b; });
    QSignalSpy finished(&process, &ChildProcess::finished);
    QVERIFY(process.start(shell(QStringLiteral("read x; echo \"read $? <$x>\""))).started());
    QVERIFY(finished.wait(StepTimeoutMs));
    // read meets the end of the input at once, returns 1 and leaves x empty. Without the ended
    // input it would wait for a line nobody types.
    QCOMPARE(output, QByteArray("read 1 <>\n"));
}

void TestStepTerminal::stopEndsAStepOnATerminal()
{
    // One sleep in the background and one in the foreground, so the shell is not the only process
    // when the stop comes.
    TerminalStep step(QStringLiteral("echo ready; sleep 30 & sleep 30"));
    QVERIFY(step.waitFor("ready\n"));
    step.process().setStopGraceMs(500);
    step.process().stop();
    QVERIFY(step.waitForEnd());
    QVERIFY(step.outcome.stopped);
    QVERIFY(!step.process().isRunning());
}

void TestStepTerminal::noDescriptorIsLeftBehind()
{
    const int descriptors = settledDescriptorCount();
    ChildProcess process;
    process.setOnTerminal(true);
    int ended = 0;
    connect(&process, &ChildProcess::finished, [&] { ++ended; });
    // One ChildProcess object is started again and again, each time after the previous end was
    // reported. A single descriptor lost per step would raise the count by 2000, far beyond
    // chance.
    for (int i = 0; i < 2000; ++i) {
        QVERIFY(process.start({QStringLiteral("true")}).started());
        QVERIFY(QTest::qWaitFor([&] { return ended == i + 1; }, StepTimeoutMs));
    }
    QCOMPARE(settledDescriptorCount(), descriptors);
    // No child process may remain either, running or ended but not yet collected.
    QCOMPARE(ownChildren(), QStringList());
}

// Needs no display, but does provide the event loop that delivers the signals of the processes.
QTEST_GUILESS_MAIN(TestStepTerminal)
#include "test_stepterminal.moc"
