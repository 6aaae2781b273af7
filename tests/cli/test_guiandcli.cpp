// The window and the headless runner show the same text for the same
// project file: both open it the same way and carry out the same steps
// through the same run engine, also when the user acts during the run.
#include "app/content/frmmain.h"
#include "app/output/frmexec.h"
#include "app/output/outputview.h"
#include "app/run/execution.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "processprobe.h"
#include "runnerprocess.h"
#include "scriptedtoolkit.h"
#include "testproject.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace RunnerProcess;

namespace {

// Limit for each single wait, for the held step as well as for the end of the run, not for a test
// as a whole.
const int RunTimeoutMs = 60000;

// What the user does during the run; both front ends do it once a "hold"
// step waits.
enum class During {
    Nothing,
    Stop,      // File > Stop in the window, SIGINT to kestrune-run
    SecondRun, // F5 answered "keep it running" in the window; nothing headless
};

// Durations and process ids vary from run to run, and a stop names who
// asked for it.
QString steady(QString text)
{
    // The patterns are static so that they are compiled once. "after 0.03 s" becomes "after T s";
    // the two decimals are part of the pattern, so a change of that format would make the texts
    // differ.
    static const QRegularExpression duration(QStringLiteral("after \\d+\\.\\d\\d s"));
    static const QRegularExpression process(QStringLiteral("process \\d+ is still running"));
    static const QRegularExpression held(QStringLiteral("held-pid=\\d+"));
    // "[stopped by signal 2 (Interrupt)]" and whatever the window puts after "stopped by" both
    // become "[stopped]".
    static const QRegularExpression stopped(QStringLiteral("\\[stopped by [^\\]]+\\]"));
    return text.replace(duration, QStringLiteral("after T s"))
        .replace(process, QStringLiteral("process P is still running"))
        .replace(held, QStringLiteral("held-pid=P"))
        .replace(stopped, QStringLiteral("[stopped]"));
}

// Gives 0 while no held step has printed its process id, which the callers use as the sign to go
// on waiting.
qint64 heldPid(const QByteArray &output)
{
    const QList<qint64> pids = ProcessProbe::pidsAfter(output, QStringLiteral("held-pid"));
    return pids.isEmpty() ? 0 : pids.first();
}

} // namespace

// Each row writes one project file, runs it first with kestrune-run as a process of its own and
// then with the application inside this process, and compares the two texts after steady() has
// evened out what varies.
class TestGuiAndCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameTextForTheSameProject_data();
    void sameTextForTheSameProject();

private:
    QByteArray runHeadless(const QString &file, bool failFast, During during);
    QString runInTheWindow(const QString &file, bool failFast, During during);

    // One folder for all rows. It keeps the settings written by the test away from those of the
    // user who runs it.
    QTemporaryDir m_settings;
};

void TestGuiAndCli::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // Set before any test creates a QSettings object, since the path has no effect on objects that
    // already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void TestGuiAndCli::sameTextForTheSameProject_data()
{
    QTest::addColumn<QList<QStringList>>("steps"); // "child" is the helper
    QTest::addColumn<bool>("failFast");
    QTest::addColumn<int>("during");
    using L = QList<QStringList>;
    const QString c = QStringLiteral("child");
    // The column is an int; the test casts it back to During.
    const int nothing = int(During::Nothing);
    // Mixes steps that succeed, fail, cannot start, end by a signal or leave a process running.
    // Without fail-fast the run has to get through to "last" in both front ends.
    QTest::newRow("output, failures, cd")
        << L{{"cd", "${DIR}"},
             {c, "print", "line one\nline two\n", "stderr", "to stderr\n"},
             {c, "print", "no line break at the end", "exit", "3"},
             {c},
             {"kestrune-missing-tool", "--flag"},
             {"cd", "no such folder"},
             {"cd", "sub dir"},
             {c, "cwd", "print", "caf\u00e9 \u00fcn\u00efc\u00f8d\u00e9\n"},
             {c, "raise", "15"},
             {c, "close-output", "sleep", "300"},
             {c, "print", "last\n"}}
        << false << nothing;
    // An empty list makes the test add a single unchecked compiler, so the project is not empty
    // but has nothing to run.
    QTest::newRow("nothing active") << L{} << false << nothing;
    QTest::newRow("a failed cd") << L{{"cd", "no such folder"}, {c, "print", "after\n"}} << false
                                 << nothing;
    QTest::newRow("a missing program")
        << L{{"kestrune-missing-tool"}, {c, "print", "after\n"}} << false << nothing;
    // The text "never" marks steps that must not run; the test looks for it in the window's
    // output.
    QTest::newRow("stop at first failure")
        << L{{c, "print", "one\n"}, {c, "exit", "2"}, {c, "print", "never\n"}} << true << nothing;
    QTest::newRow("stop at a failed cd")
        << L{{"cd", "no such folder"}, {c, "print", "never\n"}} << true << nothing;
    QTest::newRow("stop") << L{{c, "print", "one\n"}, {c, "hold"}, {c, "print", "never\n"}} << false
                          << int(During::Stop);
    // The held step prints "released" only after it is let go, so the text shows that the first
    // run went on after the second was declined.
    QTest::newRow("a second run") << L{{c, "hold", "print", "released\n"}, {c, "print", "two\n"}}
                                  << false << int(During::SecondRun);
}

void TestGuiAndCli::sameTextForTheSameProject()
{
    QFETCH(QList<QStringList>, steps);
    QFETCH(bool, failFast);
    QFETCH(int, during);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The name has a space on purpose. "no such folder" from the rows is deliberately not created.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("sub dir")));
    TestProject project;
    // Taken by value, because the placeholder "child" is replaced by the helper's path in the
    // copy.
    for (QStringList step : steps) {
        if (step.first() == QLatin1String("child"))
            step.first() = child();
        project.compiler(step.first(), step.mid(1));
    }
    if (steps.isEmpty())
        project.compiler(child())->SetActive(false);
    // The first step of some rows changes to this folder, so relative names in later steps mean
    // the same in both front ends.
    project.variable(QStringLiteral("DIR"), {folder.path()});
    const QString file = folder.filePath(QStringLiteral("project.kst"));
    QVERIFY(project.save(file));

    const QString startDirectory = QDir::currentPath();
    const QByteArray headless = runHeadless(file, failFast, During(during));
    // The application runs inside this process, so a change of the current folder made there would
    // last. Setting it back gives both runs, and the next row, the same start.
    QVERIFY(QDir::setCurrent(startDirectory));
    const QString window = runInTheWindow(file, failFast, During(during));
    QVERIFY(QDir::setCurrent(startDirectory));

    // Both helpers return an empty text when something goes wrong. Without this check two failures
    // would compare equal and the test would pass.
    QVERIFY(!window.isEmpty());
    QVERIFY(!window.contains(QStringLiteral("never")));
    QCOMPARE(steady(QString::fromUtf8(headless)), steady(window));
}

QByteArray TestGuiAndCli::runHeadless(const QString &file, bool failFast, During during)
{
    QProcess process;
    process.start(runner(),
                  failFast ? QStringList{QStringLiteral("--fail-fast"), file} : QStringList{file});
    if (!process.waitForStarted())
        return QByteArray();
    QByteArray output;
    if (during != During::Nothing) {
        // Reading takes the bytes out of the process, so each poll appends them to output;
        // otherwise the part read while waiting would be lacking in the result.
        if (!QTest::qWaitFor(
                [&] { return heldPid(output += process.readAllStandardOutput()) != 0; },
                RunTimeoutMs))
            return QByteArray();
        if (during == During::Stop)
            ::kill(pid_t(process.processId()), SIGINT);
        else
            ProcessProbe::release(heldPid(output));
    }
    process.waitForFinished(RunTimeoutMs);
    // What was read while waiting comes first, then the rest that arrived until the end.
    return output + process.readAllStandardOutput();
}

QString TestGuiAndCli::runInTheWindow(const QString &file, bool failFast, During during)
{
    // Stored before the application starts. The QSettings object is a temporary, and its
    // destruction at the end of the statement writes the value out.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrune"),
              QStringLiteral("Kestrune"))
        .setValue(QStringLiteral("run/stopAtFirstFailure"), failFast);
    ScriptedToolkit toolkit;
    modMain::Main({file});
    Application *app = modMain::MainApplication();
    if (!app)
        return QString();
    app->form()->activateWindow();
    // Key events need an active window; without one the run would not be started by F5.
    if (!QTest::qWaitForWindowActive(app->form()))
        return QString();
    QTimer poll;
    poll.setInterval(5);
    // F5 returns only when the run is over, so the user's action has to come from a timer that
    // fires while the run processes events.
    connect(&poll, &QTimer::timeout, &poll, [&] {
        const qint64 held = heldPid(app->Execution()->Output().toLatin1());
        if (held == 0)
            return;
        // Stopped before acting, because the actions below may process events themselves and the
        // timer would then act a second time.
        poll.stop();
        if (during == During::Stop) {
            app->form()->mnuFileStop->trigger();
            return;
        }
        // The answer is laid ready before the key is pressed, since the question comes up while
        // keyClick is still at work.
        toolkit.answerMessage(MsgAnswer::No);
        QTest::keyClick(app->form(), Qt::Key_F5);
        ProcessProbe::release(held);
    });
    // A safety net for a failing test: a step still held after a while is
    // released (SIGUSR1 to its group), so that the test ends.
    QTimer safety;
    connect(&safety, &QTimer::timeout, &safety, [] {
        // Each entry starts with the process id followed by a colon. The negative number addresses
        // the process group of that id.
        for (const QString &child : ProcessProbe::ownChildren())
            ::kill(-pid_t(child.section(u':', 0, 0).toLongLong()), SIGUSR1);
    });
    if (during != During::Nothing) {
        poll.start();
        safety.start(10000);
    }
    // Run waits for its end; the key returns once the run is over.
    QTest::keyClick(app->form(), Qt::Key_F5);
    if (!QTest::qWaitFor([app] { return !app->IsBusy(); }, RunTimeoutMs))
        return QString();
    // Read before Shutdown(), while the output window still exists.
    const QString window = app->Execution()->form()->txtOutput->text();
    modMain::Shutdown();
    return window;
}

// Unlike the tests of the runner alone, this one shows windows and so needs a full application
// object.
QTEST_MAIN(TestGuiAndCli)
#include "test_guiandcli.moc"
