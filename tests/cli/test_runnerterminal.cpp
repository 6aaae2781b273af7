// kestrune-run --terminal under a pipe, as in a CI job: each step runs on a
// terminal of its own, so gcc colours without being told to, and --color
// decides whether the colours reach the log. kestrune-run's own input never
// reaches the steps.

#include "runnerprocess.h"
#include "testproject.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The tests share one project file, saved once by initTestCase(); each test varies just the
// options and the input that run() puts on the command line.
class TestRunnerTerminal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stepsRunOnATerminal_data();
    void stepsRunOnATerminal();
    void inputIsNotPassedOn();

private:
    QByteArray run(const QByteArray &options, const QByteArray &input = QByteArray());

    QTemporaryDir m_dir;
    QString m_project;
};

void TestRunnerTerminal::initTestCase()
{
    // A skip in initTestCase() skips the test functions of the whole class too.
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        QSKIP("gcc is not installed");
    QVERIFY(m_dir.isValid());
    QFile source(m_dir.filePath(QStringLiteral("broken.c")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    // The semicolon after "return 0" is left out on purpose, so that gcc prints an error with
    // "expected" in it.
    source.write("int main(void)\n{\n    return 0\n}\n");
    source.close();
    TestProject project;
    project.compiler(QStringLiteral("gcc"), {QStringLiteral("-c"), QStringLiteral("broken.c"),
                                             QStringLiteral("-o"), QStringLiteral("/dev/null")});
    // This step reports what it was given: the terminal line appears if its stdout is a terminal,
    // and the read line shows the exit status of read and the text it got. At end of input that is
    // "read 1 <>". The tests look for it in the same output as gcc's error, so it has to run
    // although the step before it fails.
    project.compiler(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("test -t 1 && echo \"terminal $(stty size)\"; "
                                              "read line; echo \"read $? <$line>\"")});
    m_project = m_dir.filePath(QStringLiteral("terminal.kst"));
    QVERIFY(project.save(m_project));
}

QByteArray TestRunnerTerminal::run(const QByteArray &options, const QByteArray &input)
{
    // The input is printf's format string inside single quotes, so it must hold neither a single
    // quote nor a stray percent sign. COLUMNS and LINES are set for the runner alone, as a size
    // that the steps' terminal can be recognised by.
    const QByteArray command = "printf '" + input + "' | COLUMNS=99 LINES=33 '" +
                               RunnerProcess::runner().toUtf8() + "' " + options + " '" +
                               m_project.toUtf8() + "'";
    const RunnerResult result = RunnerProcess::runShell(command, m_dir.path());
    // The text takes the place of the output, so the caller's checks fail and QVERIFY2 shows why.
    if (!result.finished)
        return QByteArray("did not finish");
    return result.output;
}

void TestRunnerTerminal::stepsRunOnATerminal_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<bool>("escapes");
    QTest::newRow("pipes") << QByteArray() << false << false;
    // Without --color the steps still get a terminal, but the runner's own output is no terminal
    // here, so no escapes are expected.
    QTest::newRow("terminal, auto") << QByteArray("--terminal") << true << false;
    QTest::newRow("terminal, never") << QByteArray("--terminal --color=never") << true << false;
    QTest::newRow("terminal, always") << QByteArray("--terminal --color=always") << true << true;
}

void TestRunnerTerminal::stepsRunOnATerminal()
{
    QFETCH(QByteArray, options);
    QFETCH(bool, terminal);
    QFETCH(bool, escapes);
    const QByteArray output = run(options);
    QVERIFY2(output.contains("expected") && output.contains("error: "), output.constData());
    // stty prints rows before columns, so LINES=33 and COLUMNS=99 become "33 99". The comparison
    // works both ways: the row with pipes must not show the line.
    QCOMPARE(output.contains("terminal 33 99\n"), terminal);
    // gcc colours "error:" on a terminal of its own accord.
    QCOMPARE(output.contains("\x1b[01;31m\x1b[Kerror: \x1b[m\x1b[K"), escapes);
    QCOMPARE(output.contains('\x1b'), escapes);
    // The output is the steps' bytes: no carriage return was added.
    QVERIFY(!output.contains('\r'));
    QVERIFY2(output.contains("read 1 <>\n"), output.constData());
}

void TestRunnerTerminal::inputIsNotPassedOn()
{
    // The doubled backslash leaves \n for printf to turn into a newline. A step that got this
    // input would thus read a whole line and print "read 0 <typed before>".
    const QByteArray output = run("--terminal", "typed before\\n");
    QVERIFY2(output.contains("read 1 <>\n"), output.constData());
    QVERIFY(!output.contains("typed before"));
}

QTEST_GUILESS_MAIN(TestRunnerTerminal)
#include "test_runnerterminal.moc"
