// kestrune-run --matrix as a user compares the values of a project's
// variables: one pass per combination with its heading, a table at the end,
// one JUnit testsuite per pass, and the project file as it was.

#include "runnerprocess.h"
#include "testproject.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace RunnerProcess;

// Runs a project of two steps with different values of its variables and reads the results back
// from the output, the error text and a JUnit file. WARN is a gcc flag and decides whether the
// first step warns; CODE is the exit status of the second step and decides whether a pass fails.
// The expected figures of each pass follow from these two. initTestCase saves the project and
// keeps its bytes, and later tests compare the file with them to show that a run does not write
// its values back.
class TestRunnerMatrix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyCombination();
    void failFastEndsTheMatrix();
    void reportsNameThePass();
    void refusesWhatItCannotRun_data();
    void refusesWhatItCannotRun();

private:
    RunnerResult runWith(const QStringList &options);
    QByteArray projectBytes() const;

    QTemporaryDir m_dir;
    QString m_project;
    QByteArray m_saved;
};

namespace {

const QStringList Codes{QStringLiteral("0"), QStringLiteral("1")};
// The order matters: the first flag silences the warning that -Wall turns on, while the other two
// leave it on. The tests use first() and mid(1) to tell these cases apart.
const QStringList Warnings{QStringLiteral("-Wno-unused-variable"),
                           QStringLiteral("-Wunused-variable"), QStringLiteral("-Wextra")};

// The table's row of a pass: its name, then its figures and time.
QRegularExpression rowOf(const QString &name, int steps, int failed, int errors, int warnings)
{
    // The (?m) lets ^ and $ match at each line, so the row is found anywhere in the output. The
    // time varies and may be any number with two decimals. For CODE=1, WARN=-Wextra the figures
    // are 2, 1, 0 and 1. The arg calls apply to the last literal only, so a % in the name is not
    // taken for a placeholder.
    return QRegularExpression(QStringLiteral("(?m)^") + QRegularExpression::escape(name) +
                              QStringLiteral(" +%1 +%2 +%3 +%4 +\\d+\\.\\d\\d s$")
                                  .arg(steps)
                                  .arg(failed)
                                  .arg(errors)
                                  .arg(warnings));
}

} // namespace

RunnerResult TestRunnerMatrix::runWith(const QStringList &options)
{
    return RunnerProcess::run(options + QStringList{m_project}, m_dir.path());
}

QByteArray TestRunnerMatrix::projectBytes() const
{
    QFile file(m_project);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestRunnerMatrix::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        QSKIP("gcc is not installed");
    QVERIFY(m_dir.isValid());
    QFile source(m_dir.filePath(QStringLiteral("w.c")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    QVERIFY(source.write("int f(void)\n{\n    int unused;\n    return 0;\n}\n") > 0);
    source.close();
    TestProject project;
    // ${WARN} comes after -Wall because gcc lets the later, specific flag win;
    // -Wno-unused-variable then has its effect.
    project.compiler(QStringLiteral("gcc"),
                     {QStringLiteral("-Wall"), QStringLiteral("${WARN}"), QStringLiteral("-c"),
                      QStringLiteral("w.c"), QStringLiteral("-o"), QStringLiteral("/dev/null")});
    project.compiler(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit ${CODE}")});
    // The checked values are not the first ones, so that a pass that kept
    // the project's own choice would show.
    project.variable(QStringLiteral("CODE"), Codes, 1);
    project.variable(QStringLiteral("WARN"), Warnings, 2);
    // A variable with no values and none chosen, there for the row that expects a refusal.
    project.variable(QStringLiteral("EMPTY"), {}, -1);
    m_project = m_dir.filePath(QStringLiteral("matrix.kst"));
    QVERIFY(project.save(m_project));
    m_saved = projectBytes();
    // projectBytes returns an empty array when the file cannot be opened. Without this check, two
    // failed reads would later compare as equal.
    QVERIFY(!m_saved.isEmpty());
}

void TestRunnerMatrix::everyCombination()
{
    const QString junit = m_dir.filePath(QStringLiteral("report.xml"));
    // "code" is in lower case on purpose: the variable must be found all the same, and the
    // headings must show the project's own spelling, CODE.
    const RunnerResult result =
        runWith({QStringLiteral("--matrix"), QStringLiteral("code"), QStringLiteral("--matrix"),
                 QStringLiteral("WARN"), QStringLiteral("--junit"), junit});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1); // the passes with CODE=1 fail
    const QString output = QString::fromUtf8(result.output);
    // Two codes times three flags make six passes.
    QCOMPARE(output.count(QStringLiteral("# == ")), 6);
    // Starting at -1 accepts a first heading at position 0, and still rejects a missing one, for
    // which indexOf gives -1.
    int headingAt = -1;
    for (const QString &code : Codes) {
        for (const QString &warn : Warnings) {
            const QString name = QStringLiteral("CODE=") + code + QStringLiteral(", WARN=") + warn;
            // The passes come in order, the first variable changing slowest.
            const int at =
                int(output.indexOf(QStringLiteral("# == ") + name + QStringLiteral(" ==\n")));
            QVERIFY2(at > headingAt, qPrintable(name));
            headingAt = at;
            const int warnings = warn == Warnings.first() ? 0 : 1;
            // The exit status 1 of sh counts as a failed step but not as an error, so the errors
            // column stays 0 in all passes.
            QVERIFY2(rowOf(name, 2, code == QLatin1String("1") ? 1 : 0, 0, warnings)
                         .match(output)
                         .hasMatch(),
                     qPrintable(name + QStringLiteral(" in\n") + output));
        }
    }
    QVERIFY(
        QRegularExpression(QStringLiteral("(?m)^values +steps +failed +errors +warnings +time$"))
            .match(output)
            .hasMatch());
    // Each pass ran with its own values, not the project's checked ones.
    QVERIFY(output.contains(QStringLiteral("-Wno-unused-variable -c w.c")));
    // The project's checked code is 1, so "exit 0" can only come from a value that the matrix set.
    QVERIFY(output.contains(QStringLiteral("exit 0")));

    QFile report(junit);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray xml = report.readAll();
    // The space after the name keeps the enclosing <testsuites> element out of the count.
    QCOMPARE(xml.count("<testsuite "), 6);
    // Six passes of two steps each make 12 test cases. The 3 failures are the sh step with CODE=1,
    // once for each flag.
    QCOMPARE(xml.count("<testcase "), 12);
    QVERIFY(xml.contains("<testsuites tests=\"12\" failures=\"3\""));
    QVERIFY(xml.contains("<testsuite name=\"CODE=1, WARN=-Wextra\" tests=\"2\" failures=\"1\""));
    QCOMPARE(projectBytes(), m_saved);
}

void TestRunnerMatrix::failFastEndsTheMatrix()
{
    const RunnerResult result =
        runWith({QStringLiteral("--fail-fast"), QStringLiteral("--matrix"), QStringLiteral("CODE"),
                 QStringLiteral("--matrix"), QStringLiteral("WARN")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    const QString output = QString::fromUtf8(result.output);
    // The three passes with CODE=0, then the first failing one.
    QCOMPARE(output.count(QStringLiteral("# == ")), 4);
    QVERIFY(output.contains(QStringLiteral("# == CODE=1, WARN=-Wno-unused-variable ==")));
    // Searched without the heading marks, so the pass after the failure may not turn up in the
    // table either.
    QVERIFY(!output.contains(QStringLiteral("CODE=1, WARN=-Wunused-variable")));
    QCOMPARE(projectBytes(), m_saved);
}

void TestRunnerMatrix::reportsNameThePass()
{
    // --set replaces the checked CODE=1, so the sh step succeeds and the run ends with 0. Only
    // WARN varies, so the pass names hold WARN alone.
    const RunnerResult result =
        runWith({QStringLiteral("--set"), QStringLiteral("CODE=0"), QStringLiteral("--matrix"),
                 QStringLiteral("WARN"), QStringLiteral("--problems"),
                 QStringLiteral("--annotations=github")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    const QString errors = QString::fromUtf8(result.errors);
    const QString problem = QStringLiteral("w.c:3:9: warning: unused variable");
    // No problem in the first pass, one after each of the others' heading.
    QVERIFY2(!errors.contains(QStringLiteral("WARN=-Wno-unused-variable")), qPrintable(errors));
    for (const QString &warn : Warnings.mid(1)) {
        const QString heading = QStringLiteral("# == WARN=") + warn + QStringLiteral(" ==\n");
        const qsizetype at = errors.indexOf(heading);
        QVERIFY2(at >= 0, qPrintable(errors));
        // filePath puts the folder in front of the whole text, so the problem must be given with
        // its full path although gcc was passed a relative name. startsWith allows nothing between
        // heading and problem.
        QVERIFY2(errors.mid(at + heading.size()).startsWith(m_dir.filePath(problem)),
                 qPrintable(errors));
    }
    const QString output = QString::fromUtf8(result.output);
    // One annotation for each of the two passes that warn.
    QCOMPARE(output.count(QStringLiteral("::warning ")), 2);
    QVERIFY2(output.contains(QStringLiteral(",title=WARN=-Wextra::unused variable")),
             qPrintable(output));
}

void TestRunnerMatrix::refusesWhatItCannotRun_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("said");
    QTest::newRow("no such variable")
        << QStringList{QStringLiteral("--matrix"), QStringLiteral("CC")}
        << QStringLiteral("--matrix CC: the project has no active variable of that name");
    // WARN alone would be accepted. The bad second name must stop the whole run before a pass with
    // WARN starts.
    QTest::newRow("a variable without values")
        << QStringList{QStringLiteral("--matrix"), QStringLiteral("WARN"),
                       QStringLiteral("--matrix"), QStringLiteral("EMPTY")}
        << QStringLiteral("--matrix EMPTY: the variable has no value");
    QTest::newRow("with --dry-run")
        << QStringList{QStringLiteral("--dry-run"), QStringLiteral("--matrix"),
                       QStringLiteral("WARN")}
        << QStringLiteral("--matrix goes with a run only");
}

void TestRunnerMatrix::refusesWhatItCannotRun()
{
    QFETCH(QStringList, options);
    QFETCH(QString, said);
    const RunnerResult result = runWith(options);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(QString::fromUtf8(result.errors).contains(said), result.errors.constData());
    // No heading in the output means that no pass was begun before the refusal.
    QVERIFY(!result.output.contains("# == "));
    QCOMPARE(projectBytes(), m_saved);
}

QTEST_GUILESS_MAIN(TestRunnerMatrix)
#include "test_runnermatrix.moc"
