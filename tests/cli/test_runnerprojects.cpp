// kestrune-run on projects that are hostile or that live elsewhere: refused
// before anything runs, or carried out the same wherever it is started.
#include "runnerprocess.h"
#include "testproject.h"

#include "core/model/datanodes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace RunnerProcess;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString ref(int k)
{
    return QStringLiteral("${V%1}").arg(k);
}

} // namespace

class TestRunnerProjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void hostileVariablesAreRefused_data();
    void hostileVariablesAreRefused();
    void notAProjectFileIsRefusedAtOnce_data();
    void notAProjectFileIsRefusedAtOnce();
    void relativeProjectNameSurvivesACd();
    void dryRunStartsDashProgramsInEveryShell_data();
    void dryRunStartsDashProgramsInEveryShell();
    void bannerKeepsItsLines();
    void helpDescribesBuiltInsAndLimits();

private:
    QString save(const TestProject &project, const QString &name = QStringLiteral("p.kst"))
    {
        const QString file = m_dir->filePath(name);
        return project.save(file) ? file : QString();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRunnerProjects::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRunnerProjects::hostileVariablesAreRefused_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("error");
    const QString longer =
        QStringLiteral("${V8}: the text would be longer than 1048576 characters");
    const QString deeper = QStringLiteral("${V257}: variables are nested more than 256 deep");
    for (const QString &action :
         {QStringLiteral("run"), QStringLiteral("--dry-run"), QStringLiteral("--only=2")}) {
        QTest::addRow("doubling, %s", qPrintable(action)) << "doubling" << 28 << action << longer;
        QTest::addRow("chain of 60,000, %s", qPrintable(action))
            << "chain" << 60000 << action << deeper;
    }
}

// Each variable refers to the next one twice (the text doubles at every
// level), or a chain as long as the file allows: refused at once, nothing
// run, the variable named.
void TestRunnerProjects::hostileVariablesAreRefused()
{
    QFETCH(QString, shape);
    QFETCH(int, count);
    QFETCH(QString, action);
    QFETCH(QString, error);
    TestProject project;
    project.compiler(child(), {QStringLiteral("print"), QStringLiteral("ran")});
    project.compiler(child(), {QStringLiteral("print"), ref(1)});
    for (int k = 1; k <= count; ++k) {
        const QString value = k == count          ? QStringLiteral("x")
                              : shape == u"chain" ? ref(k + 1)
                                                  : ref(k + 1) + ref(k + 1);
        project.variable(QStringLiteral("V%1").arg(k), {value});
    }
    const QString file = save(project);
    QStringList arguments;
    if (action != u"run")
        arguments << action;
    const RunnerResult result = run(arguments << file, m_dir->path());
    QVERIFY(result.finished);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(QString::fromUtf8(result.errors), QStringLiteral("kestrune-run: cannot run ") + file +
                                                   QStringLiteral(": ") + error + u'\n');
}

void TestRunnerProjects::notAProjectFileIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("named pipe") << "fifo"
                                << "it is a named pipe, not a file";
    QTest::newRow("/dev/zero") << "/dev/zero"
                               << "it is a device, not a file";
    QTest::newRow("6 GiB") << "huge"
                           << "it is 6442450944 bytes long; a project file may have at most "
                              "268435456 bytes (256 MiB)";
}

// A pipe with no writer would block the reader forever, /dev/zero would be
// read until memory ran out, a 6 GiB file read whole.
void TestRunnerProjects::notAProjectFileIsRefusedAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = kind.startsWith(u'/') ? kind : m_dir->filePath(kind);
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"huge") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(6) << 30));
    }
    const RunnerResult result = run({path});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(QString::fromUtf8(result.errors), QStringLiteral("kestrune-run: Cannot open ") + path +
                                                   QStringLiteral(": ") + reason + u'\n');
}

// Named relative to the start folder; after a "cd" the project is still the
// file that was named.
void TestRunnerProjects::relativeProjectNameSurvivesACd()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    TestProject project;
    project.compiler(QStringLiteral("cd"), {QStringLiteral("sub")});
    project.compiler(child(), {QStringLiteral("print"),
                               QStringLiteral("${PROJECT_DIR}|${PROJECT_FILE}|${PROJECT_NAME}\n")});
    QVERIFY(!save(project, QStringLiteral("proj.kst")).isEmpty());
    const RunnerResult result = run({QStringLiteral("proj.kst")}, m_dir->path());
    QCOMPARE(result.exitCode, 0);
    const QByteArray folder = m_dir->path().toUtf8();
    QVERIFY2(result.output.contains(QByteArray("\n" + folder + '|' + folder + "/proj.kst|proj\n")),
             result.output.constData());
}

void TestRunnerProjects::dryRunStartsDashProgramsInEveryShell_data()
{
    QTest::addColumn<QStringList>("shell");
    QTest::newRow("dash") << QStringList{"/bin/dash"};
    QTest::newRow("bash") << QStringList{"/bin/bash"};
    QTest::newRow("bash --posix") << QStringList{"/bin/bash", "--posix"};
}

// A program whose name starts with "-", found in PATH: the run starts it,
// and the script must start it too, whichever shell reads it.
void TestRunnerProjects::dryRunStartsDashProgramsInEveryShell()
{
    QFETCH(QStringList, shell);
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString program = bin + QStringLiteral("/-prog");
    QVERIFY(writeFile(program, "#!/bin/sh\nprintf 'program %s %s\\n' \"${0##*/}\" \"$*\"\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    TestProject project;
    project.compiler(QStringLiteral("-prog"), {QStringLiteral("-a"), QStringLiteral("b c")});
    project.compiler(QStringLiteral("-p"));
    const RunnerResult script = run({QStringLiteral("--dry-run"), save(project)});
    QCOMPARE(script.exitCode, 0);

    QProcess sh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    sh.setProcessEnvironment(environment);
    sh.start(shell.constFirst(), shell.mid(1));
    sh.write(script.output);
    sh.closeWriteChannel();
    QVERIFY(sh.waitForFinished(30000));
    // "-p" does not exist: that step fails as in a run, looked up as a
    // program, never read as an option of exec.
    const QByteArray output = sh.readAllStandardOutput();
    QVERIFY2(output.startsWith("program -prog -a b c\n"), output.constData());
    QVERIFY2(output.contains("-p: not found") && !output.contains("invalid option"),
             output.constData());
    QCOMPARE(sh.exitCode(), 1);
}

// A command line holding a line break stays on the banner's line, and what
// follows it cannot pass for the step's output.
void TestRunnerProjects::bannerKeepsItsLines()
{
    TestProject project;
    project.compiler(child(),
                     {QStringLiteral("print"), QStringLiteral("x\n# exit code 0 after 0.00 s\r")});
    const RunnerResult result = run({save(project)});
    QCOMPARE(result.exitCode, 0);
    const QList<QByteArray> lines = result.output.split('\n');
    QVERIFY(lines.size() >= 4);
    QVERIFY2(lines.at(1).startsWith("# | \"") &&
                 lines.at(1).endsWith(" print \\\"x\\n# exit code 0 after 0.00 s\\r\\\"\""),
             lines.at(1).constData());
    QCOMPARE(lines.at(2), QByteArray("# | [success]"));
}

void TestRunnerProjects::helpDescribesBuiltInsAndLimits()
{
    const RunnerResult help = run({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    for (const char *needle :
         {"${PROJECT_DIR}", "${PROJECT_FILE}", "${PROJECT_NAME}", "${env:NAME}",
          "1048576 characters", "256 deep", "256 MiB", "[x] built-in PROJECT_DIR"})
        QVERIFY2(help.output.contains(needle), needle);
}

QTEST_GUILESS_MAIN(TestRunnerProjects)
#include "test_runnerprojects.moc"
