// The example projects: the committed files are what the generator writes,
// and they do what they show wherever they are started from, run after run,
// building into a folder of the user's own and writing nothing beside the
// project (the installed examples lie where nobody may write).
#include "runnerprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace RunnerProcess;

namespace {

QString examples()
{
    return QStringLiteral(KESTRUNE_EXAMPLES);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestExamples : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void committedFilesAreWhatTheGeneratorWrites_data();
    void committedFilesAreWhatTheGeneratorWrites();
    void helloListing();
    void helloCompilesAndRuns_data();
    void helloCompilesAndRuns();
    void failingShowsFailingSteps_data();
    void failingShowsFailingSteps();

private:
    // A copy of the example (project and sources) under <temp>/examples/NAME,
    // as in the repository; returns the project's path in it.
    QString copyExample(const QString &name, const QString &source);
    // A folder that is neither the example's nor its parent's, to start in.
    QString elsewhere() const { return m_root->filePath(QStringLiteral("elsewhere")); }
    // The home folder the runs get, and an example's build folder in it.
    QString home() const { return m_root->filePath(QStringLiteral("home")); }
    QString buildFolder(const QString &name) const
    {
        return home() + QStringLiteral("/.cache/kestrune/examples/") + name;
    }

    std::unique_ptr<QTemporaryDir> m_root;
};

void TestExamples::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(elsewhere()));
    QVERIFY(QDir().mkpath(home()));
    // The runner and its steps inherit it.
    qputenv("HOME", QFile::encodeName(home()));
}

QString TestExamples::copyExample(const QString &name, const QString &source)
{
    const QString folder = m_root->filePath(QStringLiteral("examples/") + name);
    const QString project = folder + u'/' + name + QStringLiteral(".kst");
    if (!QDir().mkpath(folder) ||
        !QFile::copy(examples() + u'/' + name + u'/' + source, folder + u'/' + source) ||
        !QFile::copy(examples() + u'/' + name + u'/' + name + QStringLiteral(".kst"), project))
        return QString();
    return project;
}

void TestExamples::committedFilesAreWhatTheGeneratorWrites_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("hello") << QStringLiteral("hello/hello.kst");
    QTest::newRow("failing") << QStringLiteral("failing/failing.kst");
}

void TestExamples::committedFilesAreWhatTheGeneratorWrites()
{
    QFETCH(QString, file);
    QProcess generator;
    generator.start(QStringLiteral(KESTRUNE_MAKE_EXAMPLES), {m_root->path()});
    QVERIFY(generator.waitForFinished(30000));
    QCOMPARE(generator.exitCode(), 0);
    const QByteArray written = readFile(m_root->filePath(file));
    QVERIFY(written.startsWith("KB")); // the bag encoding's magic
    QVERIFY2(written == readFile(examples() + u'/' + file),
             "the committed example differs from what make_examples writes; "
             "build the target update_examples");
}

void TestExamples::helloListing()
{
    const QString folder = QDir::cleanPath(examples() + QStringLiteral("/hello"));
    const QByteArray builtIns = "[x] built-in PROJECT_DIR " + folder.toUtf8() +
                                "\n[x] built-in PROJECT_FILE " + folder.toUtf8() +
                                "/hello.kst\n[x] built-in PROJECT_NAME hello\n"
                                "[x] built-in env:NAME (the environment variable NAME)\n";
    const RunnerResult result =
        run({QStringLiteral("--list"), examples() + QStringLiteral("/hello/hello.kst")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output, QByteArray("[x] compiler mkdir\n"
                                       "    [x] parameter -p\n"
                                       "    [x] parameter ${BUILD}\n"
                                       "[x] compiler cd\n"
                                       "    [x] parameter ${BUILD}\n"
                                       "[x] compiler gcc\n"
                                       "    [x] parameter ${OPT}\n"
                                       "    [x] parameter -Wall\n"
                                       "    [ ] parameter -g\n"
                                       "    [x] parameter -o\n"
                                       "        [x] value hello\n"
                                       "    [x] parameter ${SRC}\n"
                                       "[x] compiler ./hello\n"
                                       "    [x] parameter ${WHO}\n"
                                       "[x] variable BUILD\n"
                                       "    [x] value ${env:HOME}/.cache/kestrune/examples/hello\n"
                                       "[x] variable SRC\n"
                                       "    [x] value ${PROJECT_DIR}/hello.c\n"
                                       "[x] variable OPT\n"
                                       "    [ ] value -O0\n"
                                       "    [x] value -O2\n"
                                       "    [ ] value -Os\n"
                                       "[x] variable WHO\n"
                                       "    [x] value world\n" +
                                       builtIns));
}

void TestExamples::helloCompilesAndRuns_data()
{
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QByteArray>("compile");
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QString>("startFolder");
    QTest::newRow("as committed") << QStringList{} << QByteArray("gcc -O2 -Wall -o hello")
                                  << QByteArray("Hello, world! This is an optimised build.\n")
                                  << "elsewhere";
    QTest::newRow("from the parent folder")
        << QStringList{} << QByteArray("gcc -O2 -Wall -o hello")
        << QByteArray("Hello, world! This is an optimised build.\n") << "root";
    QTest::newRow("no optimisation")
        << QStringList{"OPT=-O0"} << QByteArray("gcc -O0 -Wall -o hello")
        << QByteArray("Hello, world! This is a build without optimisation.\n") << "elsewhere";
    QTest::newRow("someone else") << QStringList{"WHO=Kestrune user"}
                                  << QByteArray("gcc -O2 -Wall -o hello")
                                  << QByteArray(
                                         "Hello, Kestrune user! This is an optimised build.\n")
                                  << "elsewhere";
}

void TestExamples::helloCompilesAndRuns()
{
    QFETCH(QStringList, sets);
    QFETCH(QByteArray, compile);
    QFETCH(QByteArray, greeting);
    QFETCH(QString, startFolder);
    const QString project = copyExample(QStringLiteral("hello"), QStringLiteral("hello.c"));
    QVERIFY(!project.isEmpty());
    QStringList arguments;
    for (const QString &set : sets)
        arguments << QStringLiteral("--set") << set;
    // Started elsewhere, by an absolute or a relative name, and run twice:
    // the second run starts where the first one did, not where it went.
    const QString start = startFolder == u"elsewhere" ? elsewhere() : m_root->path();
    const QString named =
        startFolder == u"elsewhere" ? project : QStringLiteral("examples/hello/hello.kst");
    for (int round = 1; round <= 2; ++round) {
        const RunnerResult result = run(QStringList(arguments) << named, start);
        QVERIFY2(result.exitCode == 0, result.output.constData());
        QVERIFY(result.output.startsWith("# /-"));
        const QByteArray cd = "# | cd " + buildFolder(QStringLiteral("hello")).toUtf8();
        QVERIFY2(result.output.contains(QByteArray(cd + "\n# | [success]\n")),
                 result.output.constData());
        const QByteArray source = QFileInfo(project).absolutePath().toUtf8() + "/hello.c";
        QVERIFY2(result.output.contains(
                     QByteArray("# | " + compile + ' ' + source + "\n# | [success]\n")),
                 result.output.constData());
        QVERIFY(result.output.contains(QByteArray(greeting + "# exit code 0 after ")));
        QVERIFY(QFile::exists(buildFolder(QStringLiteral("hello")) + QStringLiteral("/hello")));
    }
    QVERIFY(QDir(elsewhere()).isEmpty());
    // Nothing was written beside the project.
    QCOMPARE(QDir(QFileInfo(project).absolutePath())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("hello.c"), QStringLiteral("hello.kst")}));
}

void TestExamples::failingShowsFailingSteps_data()
{
    QTest::addColumn<bool>("failFast");
    QTest::newRow("goes on") << false;
    QTest::newRow("fail-fast") << true;
}

void TestExamples::failingShowsFailingSteps()
{
    QFETCH(bool, failFast);
    const QString project = copyExample(QStringLiteral("failing"), QStringLiteral("broken.c"));
    QVERIFY(!project.isEmpty());
    QStringList arguments;
    if (failFast)
        arguments << QStringLiteral("--fail-fast");
    const RunnerResult result = run(arguments << project, elsewhere());
    QCOMPARE(result.exitCode, 1);
    const QString folder = QFileInfo(project).absolutePath();
    QVERIFY2(result.output.contains(QByteArray("# | gcc -Wall -c " + folder.toUtf8() +
                                               "/broken.c -o broken.o\n# | [success]\n")),
             result.output.constData());
    QVERIFY(result.output.contains("missing_value"));
    QVERIFY(result.output.contains("# exit code 1 after "));
    QCOMPARE(result.output.contains(
                 "# | kestrune-missing-tool --version\n"
                 "# | [error: CreateProcess failed (2): No such file or directory]\n"),
             !failFast);
    QCOMPARE(result.output.contains("The run goes on after a failing step.\n# exit code 0"),
             !failFast);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("broken.c"), QStringLiteral("failing.kst")}));
}

QTEST_GUILESS_MAIN(TestExamples)
#include "test_examples.moc"
