// The window's steps never get a terminal, even when the program was started
// from one: a step that opens /dev/tty fails at once with its own message,
// and no step is ever stopped for reading or writing a terminal. The test
// runs itself again on a pseudo-terminal of its own, in the foreground, so
// that there is a terminal to keep from the steps.
#include "app/run/execution.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "core/run/argumentlist.h"
#include "processprobe.h"
#include "ptysession.h"
#include "scriptedtoolkit.h"
#include "shellline.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char *const OnTerminal = "KESTRUNE_TEST_ON_TERMINAL";

} // namespace

class TestWindowTerminal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void runsInTheForegroundOfATerminal();
    void stepCannotReachTheTerminal_data();
    void stepCannotReachTheTerminal();

private:
    Execution *runner() const { return modMain::MainApplication()->Execution(); }

    ScriptedToolkit *m_toolkit = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWindowTerminal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(modMain::MainApplication());
}

void TestWindowTerminal::cleanup()
{
    if (modMain::MainApplication() && runner()->Running())
        QVERIFY(QTest::qWaitFor([this] { return !runner()->Running(); }, 30000));
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
}

// What the other cases rely on: there is a terminal to keep from the steps.
void TestWindowTerminal::runsInTheForegroundOfATerminal()
{
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::tcgetpgrp(fd), ::getpgrp());
    ::close(fd);
}

void TestWindowTerminal::stepCannotReachTheTerminal_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    QTest::newRow("reads /dev/tty")
        << QStringLiteral("exec 3</dev/tty; read -r word <&3; echo \"got=$word\"")
        << QStringLiteral("cannot open /dev/tty");
    QTest::newRow("writes /dev/tty") << QStringLiteral("exec 3>/dev/tty; echo hello >&3")
                                     << QStringLiteral("cannot create /dev/tty");
}

void TestWindowTerminal::stepCannotReachTheTerminal()
{
    QFETCH(QString, script);
    QFETCH(QString, message);
    const QString pidFile = m_dir->filePath(QStringLiteral("step.pid"));
    QVERIFY(runner()->Execute(
        shellLine(QStringLiteral("echo $$ >'") + pidFile + QStringLiteral("'; ") + script)));
    qint64 pid = 0;
    bool stopped = false;
    // A stopped step would hold the run: fail as soon as it shows.
    QVERIFY(QTest::qWaitFor(
        [&] {
            QFile file(pidFile);
            if (pid == 0 && file.open(QIODevice::ReadOnly))
                pid = file.readAll().trimmed().toLongLong();
            stopped = pid > 0 && ProcessProbe::processState(pid) == QLatin1String("T");
            return stopped || !runner()->Running();
        },
        30000));
    if (stopped)
        ::kill(pid_t(pid), SIGKILL);
    QVERIFY2(!stopped, "the step was stopped");
    QVERIFY2(runner()->Output().contains(message), qPrintable(runner()->Output()));
    QVERIFY2(runner()->Output().contains(QStringLiteral("No such device or address")),
             qPrintable(runner()->Output()));
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet(OnTerminal))
        return PtySession::rerunOnTerminal(argv, OnTerminal);
    QApplication app(argc, argv);
    TestWindowTerminal test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_windowterminal.moc"
