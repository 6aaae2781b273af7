// kestrune-run on a terminal: each step gets the terminal while it runs, as
// the foreground job of a job-control shell does; without a terminal (or in
// the background) a step that wants one fails at once instead of stopping.
#include "processprobe.h"
#include "ptysession.h"
#include "runnerprocess.h"
#include "testproject.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <termios.h>
#include <unistd.h>

using namespace RunnerProcess;

class TestTerminal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void stepReadsTheTerminal_data();
    void stepReadsTheTerminal();
    void failedStartLeavesTheTerminalForTheNext();
    void interruptKeyReachesTheStep_data();
    void interruptKeyReachesTheStep();
    void ownLinesStartInTheTerminalsStyle_data();
    void ownLinesStartInTheTerminalsStyle();
    void suspendedStepGoesOn();
    void suspendedRunWaitsForTheShell();
    void closingTheTerminalEndsTheRun();
    void withoutTheTerminalAStepFailsAtOnce_data();
    void withoutTheTerminalAStepFailsAtOnce();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString save(const TestProject &project);

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// A step run by /bin/sh.
void shellStep(TestProject &project, const QString &script)
{
    project.compiler(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
}

void appendStep(TestProject &project)
{
    project.compiler(
        child(), {QStringLiteral("append"), QStringLiteral("after.txt"), QStringLiteral("ran")});
}

} // namespace

void TestTerminal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestTerminal::save(const TestProject &project)
{
    const QString file = path(QStringLiteral("p.kst"));
    if (!project.save(file))
        qWarning("cannot save %s", qPrintable(file));
    return file;
}

void TestTerminal::stepReadsTheTerminal_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("tostop"); // output of a background group stops it
    // A password prompt: no echo while typing, the modes left changed.
    const QString prompt = QStringLiteral(
        "printf 'Pass%s: ' word >/dev/tty; stty -echo </dev/tty; read -r word </dev/tty; "
        "echo \"got=$word\"");
    QTest::newRow("/dev/tty") << prompt << false;
    QTest::newRow("standard input")
        << QStringLiteral("printf 'Pass%s: ' word; stty -echo; read -r word; echo \"got=$word\"")
        << false;
    // kestrune-run shows the step's output while the step has the terminal.
    QTest::newRow("stty tostop") << prompt << true;
}

void TestTerminal::stepReadsTheTerminal()
{
    QFETCH(QString, script);
    QFETCH(bool, tostop);
    TestProject project;
    shellStep(project, script);
    appendStep(project);
    PtySession terminal;
    QVERIFY(terminal.start(runner(), {save(project)}, m_dir->path(), PtySession::Place::Foreground,
                           tostop ? TOSTOP : 0));
    termios before;
    QCOMPARE(::tcgetattr(terminal.terminalFd(), &before), 0);
    QVERIFY2(terminal.waitForOutput("Password: "), terminal.output().constData());
    QVERIFY(terminal.type("secret\n"));
    QVERIFY2(terminal.waitForExit(), terminal.output().constData());
    QCOMPARE(terminal.exitStatus(), 0);
    QVERIFY2(terminal.output().contains("got=secret"), terminal.output().constData());
    QVERIFY(QFile::exists(path(QStringLiteral("after.txt"))));
    // The step's changed modes did not outlive it.
    termios after;
    QCOMPARE(::tcgetattr(terminal.terminalFd(), &after), 0);
    QCOMPARE(after.c_lflag & ECHO, before.c_lflag & ECHO);
    QVERIFY(after.c_lflag & ECHO);
}

// A child that takes the terminal and then fails to start the program gives
// it back with its failure.
void TestTerminal::failedStartLeavesTheTerminalForTheNext()
{
    TestProject project;
    project.compiler(QStringLiteral("kestrune-no-such-program"));
    shellStep(project, QStringLiteral("printf 'Pass%s: ' word >/dev/tty; read -r word </dev/tty; "
                                      "echo \"got=$word\""));
    PtySession terminal;
    QVERIFY(terminal.start(runner(), {save(project)}, m_dir->path()));
    QVERIFY2(terminal.waitForOutput("Password: "), terminal.output().constData());
    QVERIFY(terminal.type("secret\n"));
    QVERIFY2(terminal.waitForExit(), terminal.output().constData());
    QVERIFY2(terminal.output().contains("got=secret"), terminal.output().constData());
    QVERIFY(
        terminal.output().contains("[error: CreateProcess failed (2): No such file or directory]"));
    QCOMPARE(terminal.exitStatus(), 1);
}

void TestTerminal::interruptKeyReachesTheStep_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("stopBanner"); // empty: the run goes on
    const QString waits = QStringLiteral("echo $((6*7))-ready; exec sleep 600");
    // Ended by the key: the run ends, as a shell script would.
    QTest::newRow("Ctrl+C, step ends") << QByteArray("\x03") << waits << 130
                                       << QByteArray("# ended by signal 2 (Interrupt) after ")
                                       << QByteArray("stopped by signal 2 (Interrupt)");
    QTest::newRow("Ctrl+\\, step ends")
        << QByteArray("\x1c") << waits << 131 << QByteArray("# ended by signal 3 (Quit) after ")
        << QByteArray("stopped by signal 3 (Quit)");
    // The step's shell dies of the key, a background child (which ignores
    // it) holds the output: the run ends all the same, the child stopped.
    QTest::newRow("Ctrl+C, a background child holds the output")
        << QByteArray("\x03")
        << QStringLiteral("sleep 600 & exec sh -c 'echo $((6*7))-ready; exec sleep 600'") << 130
        << QByteArray("# ended by signal 2 (Interrupt) after ")
        << QByteArray("stopped by signal 2 (Interrupt)");
    // The step catches the key and ends normally: the run goes on. (A
    // trap waits for a command in the foreground to end, but not for wait.)
    QTest::newRow("Ctrl+C, step catches it")
        << QByteArray("\x03")
        << QStringLiteral("trap 'kill $!; echo $((6*7))-caught; exit 0' INT; "
                          "sleep 600 >/dev/null 2>&1 & echo $((6*7))-ready; wait")
        << 0 << QByteArray("42-caught") << QByteArray();
}

void TestTerminal::interruptKeyReachesTheStep()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, script);
    QFETCH(int, status);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, stopBanner);
    TestProject project;
    shellStep(project, script);
    appendStep(project);
    PtySession terminal;
    QVERIFY(terminal.start(runner(), {save(project)}, m_dir->path()));
    QVERIFY2(terminal.waitForOutput("42-ready"), terminal.output().constData());
    QVERIFY(terminal.type(key));
    QVERIFY2(terminal.waitForExit(), terminal.output().constData());
    QVERIFY2(terminal.output().contains(shown), terminal.output().constData());
    QVERIFY2(terminal.exitStatus() == status, terminal.output().constData());
    QCOMPARE(QFile::exists(path(QStringLiteral("after.txt"))), stopBanner.isEmpty());
    if (!stopBanner.isEmpty())
        QVERIFY2(terminal.output().contains(stopBanner), terminal.output().constData());
}

void TestTerminal::ownLinesStartInTheTerminalsStyle_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("green on green") << QStringLiteral("printf '\\033[32;42m'; exit 2");
    QTest::newRow("concealed") << QStringLiteral("printf 'x\\033[8m'; exit 2");
}

// A step that leaves colours or concealed text on cannot restyle
// kestrune-run's own lines: a reset comes before the status line (and so
// before the banners and the summary after it); plain steps get none.
void TestTerminal::ownLinesStartInTheTerminalsStyle()
{
    QFETCH(QString, script);
    TestProject project;
    shellStep(project, script);
    appendStep(project);
    PtySession terminal;
    QVERIFY(terminal.start(runner(), {save(project)}, m_dir->path()));
    QVERIFY2(terminal.waitForExit(), terminal.output().constData());
    QCOMPARE(terminal.exitStatus(), 1);
    const QByteArray shown = terminal.output();
    QVERIFY2(shown.contains("\r\n\x1b[0m# exit code 2 after "), shown.constData());
    QCOMPARE(shown.count("\x1b[0m"), 1);
    QVERIFY2(shown.indexOf("\x1b[0m") < shown.indexOf("# run ended after "), shown.constData());
}

// Ctrl+Z stops the step; kestrune-run takes the terminal back and stops
// itself for its shell. Here no shell could continue it, so the system
// drops its stop at once and the step gets the terminal back and goes on.
void TestTerminal::suspendedStepGoesOn()
{
    TestProject project;
    shellStep(project, QStringLiteral("echo $((6*7))-ready; read -r word; echo \"got=$word\""));
    PtySession terminal;
    QVERIFY(terminal.start(runner(), {save(project)}, m_dir->path()));
    QVERIFY2(terminal.waitForOutput("42-ready"), terminal.output().constData());
    QVERIFY(terminal.type("\x1a"));
    QVERIFY(terminal.type("later\n"));
    QVERIFY2(terminal.waitForExit(), terminal.output().constData());
    QCOMPARE(terminal.exitStatus(), 0);
    QVERIFY2(terminal.output().contains("got=later"), terminal.output().constData());
}

// In an interactive shell: Ctrl+Z stops the step and kestrune-run, the shell
// shows the job stopped, and `fg` carries on with the step on the terminal.
void TestTerminal::suspendedRunWaitsForTheShell()
{
    TestProject project;
    shellStep(project, QStringLiteral("echo $((6*7))-ready; read -r word; echo \"got=$word\""));
    const QString file = save(project);
    PtySession terminal;
    QVERIFY(terminal.start(
        QStringLiteral("/bin/bash"),
        {QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-i")},
        m_dir->path()));
    QVERIFY(terminal.type(QFile::encodeName(runner()) + ' ' + QFile::encodeName(file) + '\n'));
    QVERIFY2(terminal.waitForOutput("42-ready"), terminal.output().constData());
    QVERIFY(terminal.type("\x1a"));
    QVERIFY2(terminal.waitForOutput("Stopped"), terminal.output().constData());
    QVERIFY(terminal.type("fg\n"));
    QVERIFY(terminal.type("later\n"));
    QVERIFY2(terminal.waitForOutput("got=later"), terminal.output().constData());
    QVERIFY(terminal.type("echo \"status=$((1000 + $?))\"\n"));
    QVERIFY2(terminal.waitForOutput("status=1000"), terminal.output().constData());
    QVERIFY(terminal.type("exit\n"));
    QVERIFY2(terminal.waitForExit(), terminal.output().constData());
}

// The terminal hangs up: kestrune-run gets SIGHUP, as it does from its shell
// when a terminal window is closed, and ends the step's group with the run.
void TestTerminal::closingTheTerminalEndsTheRun()
{
    TestProject project;
    // The step ignores the hangup itself: only the stop ends it.
    shellStep(project, QStringLiteral(
                           "trap '' HUP; echo $$ >step.pid; echo $((6*7))-ready; exec sleep 600"));
    appendStep(project);
    PtySession terminal;
    QVERIFY(terminal.start(runner(), {save(project)}, m_dir->path()));
    QVERIFY2(terminal.waitForOutput("42-ready"), terminal.output().constData());
    QFile pidFile(path(QStringLiteral("step.pid")));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const qint64 step = pidFile.readAll().trimmed().toLongLong();
    QVERIFY(step > 0);
    terminal.hangUp();
    QVERIFY(terminal.waitForExit());
    QCOMPARE(terminal.exitStatus(), 129);
    QVERIFY(!QFile::exists(path(QStringLiteral("after.txt"))));
    QVERIFY2(!ProcessProbe::isAlive(step), qPrintable(QString::number(step)));
}

void TestTerminal::withoutTheTerminalAStepFailsAtOnce_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("no controlling terminal") << false;
    QTest::newRow("background of a terminal") << true;
}

void TestTerminal::withoutTheTerminalAStepFailsAtOnce()
{
    QFETCH(bool, background);
    TestProject project;
    shellStep(
        project,
        QStringLiteral("echo $$ >step.pid; exec 3</dev/tty; read -r word <&3; echo \"got=$word\""));
    appendStep(project);
    const QString file = save(project);
    QByteArray output;
    int status = -1;
    if (background) {
        PtySession terminal;
        QVERIFY(terminal.start(runner(), {file}, m_dir->path(), PtySession::Place::Background));
        // A stopped step would hold the run: fail as soon as it shows.
        QVERIFY(QTest::qWaitFor(
            [&] {
                QFile pidFile(path(QStringLiteral("step.pid")));
                if (pidFile.open(QIODevice::ReadOnly)) {
                    const qint64 step = pidFile.readAll().trimmed().toLongLong();
                    if (step > 0 && ProcessProbe::processState(step) == QLatin1String("T"))
                        return true;
                }
                return terminal.waitForExit(50);
            },
            60000));
        output = terminal.output();
        status = terminal.exitStatus();
    } else {
        QProcess process;
        process.setWorkingDirectory(m_dir->path());
        process.setChildProcessModifier([] { ::setsid(); });
        process.start(runner(), {file});
        QVERIFY(process.waitForFinished(60000));
        output = process.readAllStandardOutput();
        status = process.exitCode();
    }
    QVERIFY2(output.contains("cannot open /dev/tty"), output.constData());
    QVERIFY2(output.contains("# exit code 2 after "), output.constData());
    QCOMPARE(status, 1);
    QVERIFY(QFile::exists(path(QStringLiteral("after.txt"))));
}

QTEST_GUILESS_MAIN(TestTerminal)
#include "test_terminal.moc"
