// ${PROJECT_DIR}, ${PROJECT_FILE}, ${PROJECT_NAME} and ${env:NAME}: reached
// only where no active project variable has the name.
#include "core/run/projectcontext.h"
#include "core/run/substitution.h"
#include "variablesbuilder.h"

#include <QDir>
#include <QTest>

// Checks how built-in names are looked up, which project variables take precedence over them, and
// that their values are inserted as plain text. The rows run through makeVariables() and
// Substitution, while the remaining slots look at ProjectContext more directly.
class TestBuiltInVariables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void substitute_data();
    void substitute();
    void neverSavedProject();
    void relativeFileIsTakenFromTheStartFolder();
    void listedInAFixedOrder();
};

// Runs once before the other slots. The second variable holds text that looks like a reference,
// for the row showing that environment values are not expanded again. The third is removed in case
// the caller's environment happens to define it.
void TestBuiltInVariables::initTestCase()
{
    qputenv("KESTRUNE_TEST_ENV", "from the environment");
    qputenv("KESTRUNE_TEST_REF", "${A}");
    qunsetenv("KESTRUNE_TEST_UNSET");
}

// In the variables column a leading minus makes the variable inactive, and an exclamation mark
// after the equals sign leaves it without a value. Angle brackets around a reference make an empty
// result visible as <>.
void TestBuiltInVariables::substitute_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("variables");
    QTest::addColumn<QString>("result");

    const QString file = QStringLiteral("/work/demo/hello.kst");
    QTest::newRow("folder") << file << "cd ${PROJECT_DIR}"
                            << ""
                            << "cd /work/demo";
    QTest::newRow("file") << file << "${PROJECT_FILE}"
                          << "" << file;
    QTest::newRow("name") << file << "${PROJECT_NAME}.o"
                          << ""
                          << "hello.o";
    // For a.b.kst just .kst is cut off, which leaves a.b.
    QTest::newRow("only the last extension goes") << "/w/a.b.kst"
                                                  << "${PROJECT_NAME}"
                                                  << ""
                                                  << "a.b";
    QTest::newRow("names ignore case") << file << "${project_dir}/${Project_Name}"
                                       << ""
                                       << "/work/demo/hello";
    // A built-in is also reached from inside a project variable: OUT expands to
    // ${PROJECT_DIR}/out, and that in turn to /work/demo/out.
    QTest::newRow("from a variable's value") << file << "${OUT}"
                                             << "OUT=${PROJECT_DIR}/out"
                                             << "/work/demo/out";
    QTest::newRow("project variable wins") << file << "${PROJECT_DIR}"
                                           << "project_dir=mine"
                                           << "mine";
    // An inactive variable still occupies its name. The result is empty and does not fall back to
    // the project folder.
    QTest::newRow("inactive project variable hides it") << file << "<${PROJECT_DIR}>"
                                                        << "-PROJECT_DIR=mine"
                                                        << "<>";
    QTest::newRow("inactive variable of another case hides it") << file << "<${PROJECT_NAME}>"
                                                                << "-project_name=mine"
                                                                << "<>";
    // A doubled dollar sign yields the reference itself as text, without a lookup.
    QTest::newRow("escaped reference to a built-in") << file << "$${PROJECT_DIR}"
                                                     << ""
                                                     << "${PROJECT_DIR}";
    QTest::newRow("project variable without value wins") << file << "<${PROJECT_DIR}>"
                                                         << "PROJECT_DIR=!mine"
                                                         << "<>";
    // The folder's name contains ${A} literally. If the inserted value were scanned again, A=no
    // would turn it into /w/no.
    QTest::newRow("built-in values are not scanned") << "/w/${A}/x.kst"
                                                     << "${PROJECT_DIR}"
                                                     << "A=no"
                                                     << "/w/${A}";
    QTest::newRow("environment") << file << "${env:KESTRUNE_TEST_ENV}"
                                 << ""
                                 << "from the environment";
    QTest::newRow("environment prefix ignores case") << file << "${ENV:KESTRUNE_TEST_ENV}"
                                                     << ""
                                                     << "from the environment";
    // The env: prefix ignores case, but the name after it does not, because environment names are
    // case-sensitive on Unix. The lower-case spelling therefore finds nothing.
    QTest::newRow("environment names are exact") << file << "<${env:kestrune_test_env}>"
                                                 << ""
                                                 << "<>";
    QTest::newRow("unset environment variable") << file << "<${env:KESTRUNE_TEST_UNSET}>"
                                                << ""
                                                << "<>";
    QTest::newRow("environment values are not scanned") << file << "${env:KESTRUNE_TEST_REF}"
                                                        << "A=no"
                                                        << "${A}";
    // A project variable may carry the whole name, prefix included, and then hides the environment
    // variable.
    QTest::newRow("project variable env:NAME wins") << file << "${env:KESTRUNE_TEST_ENV}"
                                                    << "env:KESTRUNE_TEST_ENV=mine"
                                                    << "mine";
    // The inner reference meets the variable that is being expanded and becomes empty. It must not
    // reach the built-in of the same name, which would give </work/demo>.
    QTest::newRow("a cycle still closes to empty") << file << "${PROJECT_DIR}"
                                                   << "PROJECT_DIR=<${PROJECT_DIR}>"
                                                   << "<>";
    // Neither an unknown name nor the prefix without a name is an error; both become empty.
    QTest::newRow("no other built-in") << file << "<${PROJECT}${env:}>"
                                       << ""
                                       << "<>";
}

void TestBuiltInVariables::substitute()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, variables);
    QFETCH(QString, result);
    // Substitution gets a raw pointer into this tree, so root has to stay alive until the
    // expansion is done.
    const auto root = makeVariables(variables);
    Substitution substitution(root.get(), ProjectContext(file));
    const Substitution::Result expanded = substitution.expand(text);
    QVERIFY2(expanded.ok(), qPrintable(expanded.error));
    QCOMPARE(expanded.text, result);
    // The count must be back at 0 after each row, the cycle included, or a later expansion would
    // start from leftover state.
    QCOMPARE(modMain::ExpandingCount(), 0);
}

// Without a file the folder falls back to the start folder, while file and name are empty, hence
// the two bare separators at the end. The null root shows that built-ins work without a variable
// tree.
void TestBuiltInVariables::neverSavedProject()
{
    Substitution substitution(nullptr, ProjectContext());
    QCOMPARE(
        substitution.expand(QStringLiteral("${PROJECT_DIR}|${PROJECT_FILE}|${PROJECT_NAME}")).text,
        ProjectContext::startFolder() + QStringLiteral("||"));
    // Holds as long as the current folder has not been moved for good; the next slot changes it
    // and puts it back.
    QCOMPARE(ProjectContext::startFolder(), QDir::currentPath());
}

// The folder the program started in, not the current one, which a "cd"
// entry may have moved.
void TestBuiltInVariables::relativeFileIsTakenFromTheStartFolder()
{
    const QString start = ProjectContext::startFolder();
    // With the current folder at the root, a path resolved against it would come out as /p.kst, so
    // the comparisons below can tell the two folders apart.
    QVERIFY(QDir::setCurrent(QDir::rootPath()));
    const ProjectContext context(QStringLiteral("sub/../p.kst"));
    // Put back before the comparisons, since a failing one returns from the slot and would leave
    // later tests in the wrong folder.
    QVERIFY(QDir::setCurrent(start));
    // The sub/.. part is folded away in the path text, so no folder named sub has to exist.
    QCOMPARE(context.projectFile(), start + QStringLiteral("/p.kst"));
    QCOMPARE(context.projectDirectory(), start);
    QCOMPARE(context.projectName(), QStringLiteral("p"));
}

// The order is part of the contract, so the entries are compared as a list and not looked up by
// name. The last one stands for a whole family of names and carries a description in place of a
// value.
void TestBuiltInVariables::listedInAFixedOrder()
{
    const QList<ProjectContext::Entry> entries =
        ProjectContext(QStringLiteral("/w/p.kst")).entries();
    QStringList names;
    for (const ProjectContext::Entry &entry : entries)
        names << entry.name + u'=' + entry.value;
    QCOMPARE(names, QStringList({"PROJECT_DIR=/w", "PROJECT_FILE=/w/p.kst", "PROJECT_NAME=p",
                                 "env:NAME=(the environment variable NAME)"}));
}

QTEST_GUILESS_MAIN(TestBuiltInVariables)
#include "test_builtinvariables.moc"
