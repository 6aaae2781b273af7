// The passes of a run for every value, as both front ends take them from
// the core: which passes, the command lines of each, and the project left
// as it was.
#include "core/matrix/matrixrun.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"
#include "core/run/projectcontext.h"
#include "variablesbuilder.h"

#include <QTest>

class TestMatrixRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void build_data();
    void build();
};

void TestMatrixRun::build_data()
{
    QTest::addColumn<QString>("variables"); // as makeVariables reads them
    QTest::addColumn<QStringList>("names");
    // "heading|command line" per pass, or the error.
    QTest::addColumn<QStringList>("passes");
    QTest::addColumn<QString>("error");

    QTest::newRow("every value, ticked or not")
        << "A=1,!2,!3|B=x" << QStringList{"A"}
        << QStringList{"# == A=1 ==\n|echo 1-x", "# == A=2 ==\n|echo 2-x", "# == A=3 ==\n|echo 3-x"}
        << QString();
    QTest::newRow("two variables, the first slowest")
        << "A=1,!2|B=!x,y" << QStringList{"A", "B"}
        << QStringList{"# == A=1, B=x ==\n|echo 1-x", "# == A=1, B=y ==\n|echo 1-y",
                       "# == A=2, B=x ==\n|echo 2-x", "# == A=2, B=y ==\n|echo 2-y"}
        << QString();
    QTest::newRow("the variable a reference reaches")
        << "-A=7,8|a=1,!2|A=5" << QStringList{"A"}
        << QStringList{"# == a=1 ==\n|echo 1-", "# == a=2 ==\n|echo 2-"} << QString();
    QTest::newRow("no such variable") << "A=1|-B=2" << QStringList{"B"} << QStringList()
                                      << "B: the project has no active variable of that name";
    QTest::newRow("no value") << "A" << QStringList{"A"} << QStringList()
                              << "A: the variable has no value";
    // Each pass doubles B's text (from 2^19 characters) once more: the
    // second one goes beyond what a text may grow to, and the run is
    // refused as a whole, naming that pass.
    QTest::newRow("a pass that cannot be substituted")
        << "A=${C},!${C}${C}|B=${A}${A}|C=" + QString(1 << 18, u'x') << QStringList{"A"}
        << QStringList() << "A=${C}${C}: ${B}: the text would be longer than 1048576 characters";
}

void TestMatrixRun::build()
{
    QFETCH(QString, variables);
    QFETCH(QStringList, names);
    QFETCH(QStringList, passes);
    QFETCH(QString, error);
    ProjectRoots project;
    project.compilers.Add(QStringLiteral("echo"))->Childs()->Add(QStringLiteral("${A}-${B}"));
    const std::unique_ptr<DataNodes> shaped = makeVariables(variables);
    project.variables.TakeItems(*shaped);
    const QByteArray before = ProjectFile::write(project.compilers, project.variables);

    QList<MatrixRun::PassRun> runs;
    QString found;
    const bool ok = MatrixRun::build(project.compilers, project.variables,
                                     ProjectContext(QString()), names, &runs, &found);
    QCOMPARE(found, error);
    QCOMPARE(ok, error.isEmpty());
    QStringList shown;
    for (const MatrixRun::PassRun &run : std::as_const(runs)) {
        QStringList lines;
        for (const ArgumentList &line : run.entries)
            lines.append(line.JoinedText());
        shown.append(MatrixRun::heading(run.pass) + u'|' + lines.join(u';'));
    }
    QCOMPARE(shown, passes);
    QCOMPARE(ProjectFile::write(project.compilers, project.variables), before);
}

QTEST_GUILESS_MAIN(TestMatrixRun)
#include "test_matrixrun.moc"
