// kestrune-run --color=auto|always|never on the coloured diagnostics of a
// real compiler run (gcc -fdiagnostics-color=always on a broken file made in
// the test): escapes reach a terminal, and are taken out for a pipe or a
// file unless --color=always says otherwise.

#include "runnerprocess.h"
#include "testproject.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Runs one project, whose only step is a gcc call that fails, under the different colour settings
// and looks for escape bytes in the captured output. initTestCase writes the source and the
// project once, and the tests only read them. Where no colour is expected, the output is also
// compared with a direct gcc run made by plainDiagnostics. A second test repeats the default
// setting under a pseudo-terminal, and the last one passes a value that is not accepted.
class TestRunnerColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void colorForms_data();
    void colorForms();
    void autoPassesToATerminal();
    void badColorValue();

private:
    // gcc's own diagnostics for the broken file, without colour.
    QByteArray plainDiagnostics() const;

    QTemporaryDir m_dir;
    QString m_project;
};

void TestRunnerColor::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        QSKIP("gcc is not installed");
    QVERIFY(m_dir.isValid());
    QFile source(m_dir.filePath(QStringLiteral("broken.c")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    // The missing semicolon after "return 0" is an error, so gcc fails and prints a coloured
    // "error:".
    source.write("int main(void)\n{\n    int unused;\n    return 0\n}\n");
    source.close();
    TestProject project;
    // By default gcc leaves colour out when it does not write to a terminal. Forcing it makes sure
    // that there are escapes to remove; otherwise the rows that expect none would prove nothing.
    project.compiler(QStringLiteral("gcc"),
                     {QStringLiteral("-fdiagnostics-color=always"), QStringLiteral("-Wall"),
                      QStringLiteral("-c"), QStringLiteral("broken.c"), QStringLiteral("-o"),
                      QStringLiteral("/dev/null")});
    m_project = m_dir.filePath(QStringLiteral("color.kst"));
    QVERIFY(project.save(m_project));
}

QByteArray TestRunnerColor::plainDiagnostics() const
{
    QProcess gcc;
    gcc.setWorkingDirectory(m_dir.path());
    // gcc writes its diagnostics to standard error while readAll reads standard output, so without
    // merging the result would be empty.
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    // Apart from the colour option, the arguments and the folder are those of the project's step.
    // The texts can then be compared byte for byte, file name included.
    gcc.start(QStringLiteral("gcc"),
              {QStringLiteral("-fdiagnostics-color=never"), QStringLiteral("-Wall"),
               QStringLiteral("-c"), QStringLiteral("broken.c"), QStringLiteral("-o"),
               QStringLiteral("/dev/null")});
    gcc.waitForFinished();
    return gcc.readAll();
}

void TestRunnerColor::colorForms_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("escapes");
    QTest::newRow("auto, to a pipe") << QStringList{} << false;
    QTest::newRow("auto, said") << QStringList{QStringLiteral("--color=auto")} << false;
    QTest::newRow("never") << QStringList{QStringLiteral("--color=never")} << false;
    QTest::newRow("always") << QStringList{QStringLiteral("--color=always")} << true;
    QTest::newRow("always, apart")
        << QStringList{QStringLiteral("--color"), QStringLiteral("always")} << true;
}

void TestRunnerColor::colorForms()
{
    QFETCH(QStringList, options);
    QFETCH(bool, escapes);
    const RunnerResult result = RunnerProcess::run(options + QStringList{m_project}, m_dir.path());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1); // the compiler failed
    const QByteArray plain = plainDiagnostics();
    // Every byte array contains the empty one, so an empty reference would let the search below
    // succeed whatever the runner printed.
    QVERIFY(plain.contains("error:"));
    if (escapes) {
        // gcc's colour for "error:".
        QVERIFY2(result.output.contains("\x1b[01;31m\x1b[Kerror: "), result.output.constData());
        QVERIFY(!result.output.contains(plain));
    } else {
        QVERIFY2(!result.output.contains('\x1b'), result.output.constData());
        // What is left is exactly what gcc prints without colour.
        QVERIFY2(result.output.contains(plain), result.output.constData());
    }
}

// Under a pseudo-terminal (script(1)), auto passes the escapes through.
void TestRunnerColor::autoPassesToATerminal()
{
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("script is not installed");
    // Two shells read this text: the double quotes added below are for the outer one, the single
    // quotes for the one script starts. The paths must therefore hold no quotes themselves.
    const QByteArray command =
        "'" + RunnerProcess::runner().toUtf8() + "' '" + m_project.toUtf8() + "'";
    for (const QByteArray &option : {QByteArray(), QByteArray(" --color=never")}) {
        const RunnerResult result = RunnerProcess::runShell(
            "script -qefc \"" + command + option + "\" /dev/null", m_dir.path());
        QVERIFY(result.finished);
        // Shows that the diagnostics arrived, so that a lack of escapes in the second round cannot
        // come from empty output.
        QVERIFY2(result.output.contains("error"), result.output.constData());
        // One check serves both rounds: the escapes must be there without an option and absent
        // with --color=never.
        QCOMPARE(result.output.contains("\x1b[01;31m\x1b[Kerror: "), option.isEmpty());
    }
}

void TestRunnerColor::badColorValue()
{
    const RunnerResult result =
        RunnerProcess::run({QStringLiteral("--color=sometimes"), m_project}, m_dir.path());
    // The broken source gives status 1 when it is compiled, so 2 shows that the option itself was
    // refused.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.errors.contains("--color takes auto, always or never, not 'sometimes'"),
             result.errors.constData());
}

QTEST_GUILESS_MAIN(TestRunnerColor)
#include "test_runnercolor.moc"
