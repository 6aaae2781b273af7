// The example projects: the committed files are what the generator writes,
// and they do what they show wherever they are started from, run after run,
// building into a folder of the user's own and writing nothing beside the
// project (the installed examples lie where nobody may write).
#include "distccdaemon.h"
#include "runnerprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace RunnerProcess;

namespace {

// The folder of the committed examples. KESTRUNE_EXAMPLES is a macro that has to expand to a
// string literal, as QStringLiteral takes nothing else. Tests that carry out steps work on a copy
// made by copyExample(); only the listing and the comparison with the generator read the committed
// files in place.
QString examples()
{
    return QStringLiteral(KESTRUNE_EXAMPLES);
}

// Gives "<missing>" for a file that cannot be opened, so that a comparison shows the reason and an
// empty file, which gives no bytes, stays distinct from a missing one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// "FILE:LINE:COLUMN:" of the first place where `word` stands in the source
// file `path`, as a compiler's message about it starts.
QByteArray placeOf(const QString &path, const QByteArray &word)
{
    // Compilers count lines and columns from 1, while the indexes here start at 0. A word at byte
    // 11 of the third line gives "PATH:3:12:". Only the first occurrence counts, so the word has
    // to stand at the place of the warning before it stands anywhere else in the file.
    const QList<QByteArray> lines = readFile(path).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype column = lines.at(i).indexOf(word);
        if (column >= 0)
            return QFile::encodeName(path) + ':' + QByteArray::number(i + 1) + ':' +
                   QByteArray::number(column + 1) + ':';
    }
    // No line of a compiler's output starts like this, so a search for the place fails and the
    // text says which file lacked the word.
    return QByteArray("<not in ") + QFile::encodeName(path) + '>';
}

// Every file below `folder`, named relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden files are included, so that a dot file left beside the project shows up as well.
    // Folders are not listed for themselves, only through the files in them.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order; the callers compare with a fixed list.
    files.sort();
    return files;
}

// The jobs may finish in any order, so the names are sorted before they are compared. Duplicates
// are kept: a source compiled twice gives two entries and fails the comparison.
QStringList sourcesOf(const QList<DistccDaemon::Job> &jobs)
{
    QStringList sources;
    for (const DistccDaemon::Job &job : jobs)
        sources << job.source;
    sources.sort();
    return sources;
}

} // namespace

// Each test function, and each data row of it, gets a fresh temporary folder from init(). Below it
// lie the copied examples, an empty folder to start the runner in, and the home folder into which
// the examples build. Checks on what a run left behind rely on nothing being carried over from an
// earlier row.
class TestExamples : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot by its name before each test function and before each of its data
    // rows; the slots ending in _data supply the rows.
    void init();
    void committedFilesAreWhatTheGeneratorWrites_data();
    void committedFilesAreWhatTheGeneratorWrites();
    void helloListing();
    void helloCompilesAndRuns_data();
    void helloCompilesAndRuns();
    void failingShowsFailingSteps_data();
    void failingShowsFailingSteps();
    void distccSpreadsTheCompiles_data();
    void distccSpreadsTheCompiles();
    void distccWithoutItsHost_data();
    void distccWithoutItsHost();

private:
    // A copy of the example (project and sources, named relative to its
    // folder) under <temp>/examples/NAME, as in the repository; returns the
    // project's path in it.
    QString copyExample(const QString &name, const QStringList &sources);
    QString copyDistccExample();
    // A folder that is neither the example's nor its parent's, to start in.
    QString elsewhere() const { return m_root->filePath(QStringLiteral("elsewhere")); }
    // The home folder the runs get, and an example's build folder in it.
    QString home() const { return m_root->filePath(QStringLiteral("home")); }
    // Has to agree with the variable BUILD of the example projects, which helloListing() shows as
    // ${env:HOME}/.cache/kestrune/examples/hello. It follows home() because init() points HOME
    // there.
    QString buildFolder(const QString &name) const
    {
        return home() + QStringLiteral("/.cache/kestrune/examples/") + name;
    }

    // Held by pointer so that init() can replace it; QTemporaryDir removes its folder with all its
    // content when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestExamples::init()
{
    // The assignment destroys the folder of the row before, together with the builds in it, so no
    // test finds an older program or object file.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // Both folders must exist before a run: one is its working directory, the other is the value
    // of HOME below which the example creates its build folder.
    QVERIFY(QDir().mkpath(elsewhere()));
    QVERIFY(QDir().mkpath(home()));
    // The runner and its steps inherit it.
    qputenv("HOME", QFile::encodeName(home()));
}

// Returns an empty string as soon as one step fails; callers check for that before they use the
// path. QFile::copy does not overwrite, which is no obstacle because m_root is new for every row.
QString TestExamples::copyExample(const QString &name, const QStringList &sources)
{
    const QString folder = m_root->filePath(QStringLiteral("examples/") + name);
    const QString project = folder + u'/' + name + QStringLiteral(".kst");
    for (const QString &source : sources) {
        const QString copy = folder + u'/' + source;
        // QFile::copy creates no folders, so the parent is made first: "lib/words.c" needs
        // NAME/lib. mkpath also succeeds when the folder is already there.
        if (!QDir().mkpath(QFileInfo(copy).absolutePath()) ||
            !QFile::copy(examples() + u'/' + name + u'/' + source, copy))
            return QString();
    }
    // The project's own folder exists only because the loop made it for a source. With an empty
    // list of sources this copy would fail and the result would be empty.
    if (!QFile::copy(examples() + u'/' + name + u'/' + name + QStringLiteral(".kst"), project))
        return QString();
    return project;
}

// Headers are copied too, since the compiles need them. distccSpreadsTheCompiles() compares the
// folder after the run with these five files and the project, so a source added here has to be
// added there.
QString TestExamples::copyDistccExample()
{
    return copyExample(QStringLiteral("distcc"),
                       {QStringLiteral("main.c"), QStringLiteral("greet.c"),
                        QStringLiteral("greet.h"), QStringLiteral("lib/words.c"),
                        QStringLiteral("lib/words.h")});
}

// Each path is used twice, below the folder the generator writes to and below the committed
// examples, so both have the same layout.
void TestExamples::committedFilesAreWhatTheGeneratorWrites_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("hello") << QStringLiteral("hello/hello.kst");
    QTest::newRow("failing") << QStringLiteral("failing/failing.kst");
    QTest::newRow("distcc") << QStringLiteral("distcc/distcc.kst");
}

void TestExamples::committedFilesAreWhatTheGeneratorWrites()
{
    QFETCH(QString, file);
    QProcess generator;
    // The generator gets the folder to write to as its only argument, here the temporary one, so
    // the committed files stay as they are while they are compared.
    generator.start(QStringLiteral(KESTRUNE_MAKE_EXAMPLES), {m_root->path()});
    QVERIFY(generator.waitForFinished(30000));
    QCOMPARE(generator.exitCode(), 0);
    const QByteArray written = readFile(m_root->filePath(file));
    // Without this check, a file missing on both sides would pass, because readFile() would give
    // "<missing>" twice and the two would compare equal.
    QVERIFY(written.startsWith("KB")); // the bag encoding's magic
    // The content is binary, so the message names the target to build instead of printing the two
    // byte arrays.
    QVERIFY2(written == readFile(examples() + u'/' + file),
             "the committed example differs from what make_examples writes; "
             "build the target update_examples");
}

void TestExamples::helloListing()
{
    // The listing shows the folder in its clean form, while the macro may hold parts such as ".."
    // or doubled slashes. The path given to the runner below is left as it is.
    const QString folder = QDir::cleanPath(examples() + QStringLiteral("/hello"));
    const QByteArray builtIns = "[x] built-in PROJECT_DIR " + folder.toUtf8() +
                                "\n[x] built-in PROJECT_FILE " + folder.toUtf8() +
                                "/hello.kst\n[x] built-in PROJECT_NAME hello\n"
                                "[x] built-in env:NAME (the environment variable NAME)\n";
    // The committed project is listed in place, as --list carries out no step and so writes no
    // build.
    const RunnerResult result =
        run({QStringLiteral("--list"), examples() + QStringLiteral("/hello/hello.kst")});
    QCOMPARE(result.exitCode, 0);
    // References such as ${BUILD} stand in the listing as written, not replaced by their values.
    // The unchecked -g and the values -O0 and -Os are listed too, marked "[ ]", so the comparison
    // covers the parts of the project that a run leaves out.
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

// The compile column stops before the source file, whose absolute path depends on the temporary
// folder; the test appends it.
void TestExamples::helloCompilesAndRuns_data()
{
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QByteArray>("compile");
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QString>("startFolder");
    QTest::newRow("as committed") << QStringList{} << QByteArray("gcc -O2 -Wall -o hello")
                                  << QByteArray("Hello, world! This is an optimised build.\n")
                                  << "elsewhere";
    // The only row that names the project by a relative path; "root" stands for the temporary
    // folder above "examples".
    QTest::newRow("from the parent folder")
        << QStringList{} << QByteArray("gcc -O2 -Wall -o hello")
        << QByteArray("Hello, world! This is an optimised build.\n") << "root";
    // Choosing -O0 has to show in two places: in the command line of the compile and in the
    // sentence the compiled program prints.
    QTest::newRow("no optimisation")
        << QStringList{"OPT=-O0"} << QByteArray("gcc -O0 -Wall -o hello")
        << QByteArray("Hello, world! This is a build without optimisation.\n") << "elsewhere";
    // A value with a space: both words have to arrive in the greeting.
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
    const QString project = copyExample(QStringLiteral("hello"), {QStringLiteral("hello.c")});
    QVERIFY(!project.isEmpty());
    QStringList arguments;
    // Each setting becomes two arguments, "--set" and then NAME=VALUE.
    for (const QString &set : sets)
        arguments << QStringLiteral("--set") << set;
    // Started elsewhere, by an absolute or a relative name, and run twice:
    // the second run starts where the first one did, not where it went.
    const QString start = startFolder == u"elsewhere" ? elsewhere() : m_root->path();
    // The relative name only resolves against the folder chosen for start, so these two choices
    // belong together.
    const QString named =
        startFolder == u"elsewhere" ? project : QStringLiteral("examples/hello/hello.kst");
    for (int round = 1; round <= 2; ++round) {
        // The list is copied because << appends to the list it is applied to. Without the copy the
        // second round would name the project twice, and the runner refuses two project files.
        const RunnerResult result = run(QStringList(arguments) << named, start);
        QVERIFY2(result.exitCode == 0, result.output.constData());
        // The first banner begins the output, with nothing before it, not even an empty line.
        QVERIFY(result.output.startsWith("# /-"));
        // The cd step shows the build folder with its variables resolved. It succeeds only if the
        // mkdir step before it has made the folder, or if the first round left it there.
        const QByteArray cd = "# | cd " + buildFolder(QStringLiteral("hello")).toUtf8();
        QVERIFY2(result.output.contains(QByteArray(cd + "\n# | [success]\n")),
                 result.output.constData());
        // The source is named by its absolute path even if the project was opened by a relative
        // one, so gcc finds it after the cd into the build folder.
        const QByteArray source = QFileInfo(project).absolutePath().toUtf8() + "/hello.c";
        QVERIFY2(result.output.contains(
                     QByteArray("# | " + compile + ' ' + source + "\n# | [success]\n")),
                 result.output.constData());
        // The greeting is followed directly by the status line, so the program printed this text
        // and nothing after it.
        QVERIFY(result.output.contains(QByteArray(greeting + "# exit code 0 after ")));
        QVERIFY(QFile::exists(buildFolder(QStringLiteral("hello")) + QStringLiteral("/hello")));
    }
    // The start folder has to stay empty: a build that ignored the cd step would leave its program
    // here.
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

// The same project runs with and without --fail-fast. The steps after the first failure have to
// appear in one case and be absent in the other.
void TestExamples::failingShowsFailingSteps()
{
    QFETCH(bool, failFast);
    const QString project = copyExample(QStringLiteral("failing"), {QStringLiteral("broken.c")});
    QVERIFY(!project.isEmpty());
    QStringList arguments;
    if (failFast)
        arguments << QStringLiteral("--fail-fast");
    const RunnerResult result = run(arguments << project, elsewhere());
    // One failing step is enough for status 1, whether the run goes on after it or not.
    QCOMPARE(result.exitCode, 1);
    const QString folder = QFileInfo(project).absolutePath();
    // "[success]" in a banner means that the program could be started. That the compile failed
    // shows only in the exit code further down.
    QVERIFY2(result.output.contains(QByteArray("# | gcc -Wall -c " + folder.toUtf8() +
                                               "/broken.c -o broken.o\n# | [success]\n")),
             result.output.constData());
    // The name the compiler complains about, which shows that its own messages reach the output.
    QVERIFY(result.output.contains("missing_value"));
    QVERIFY(result.output.contains("# exit code 1 after "));
    // Comparing two truth values checks both directions at once: the step must show up when the
    // run goes on and must not when it ends early. A program that cannot be started gives an error
    // in its banner and has no exit code.
    QCOMPARE(result.output.contains(
                 "# | kestrune-missing-tool --version\n"
                 "# | [error: CreateProcess failed (2): No such file or directory]\n"),
             !failFast);
    // Proof that a step after both failures still ran and succeeded.
    QCOMPARE(result.output.contains("The run goes on after a failing step.\n# exit code 0"),
             !failFast);
    // The object file is named without a folder in the command line, so this also shows that the
    // compile did not run in the project's folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("broken.c"), QStringLiteral("failing.kst")}));
}

// The third column opens the project through a link to its folder; the test expects the warnings
// to name the real path even then.
void TestExamples::distccSpreadsTheCompiles_data()
{
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("gcc") << "gcc" << false;
    QTest::newRow("clang") << "clang" << false;
    QTest::newRow("opened through a symbolic link") << "gcc" << true;
}

void TestExamples::distccSpreadsTheCompiles()
{
    // Skips each row on a machine without distcc instead of failing it. The check stands before
    // anything is started or copied.
    if (!DistccDaemon::installed())
        QSKIP("distcc is not installed (scripts/bootstrap installs it)");
    QFETCH(QString, compiler);
    QFETCH(bool, throughLink);
    DistccDaemon daemon;
    QString error;
    QVERIFY2(daemon.start(&error), qPrintable(error));
    const QString project = copyDistccExample();
    QVERIFY(!project.isEmpty());
    // Resolves every symbolic link, also one on the way to the temporary folder, because the
    // warnings are expected to name the files by their real path.
    const QString folder = QFileInfo(project).canonicalPath();
    QString opened = project;
    if (throughLink) {
        const QString link = m_root->filePath(QStringLiteral("linked"));
        // The link points to the folder, not to the project file, so the sources are found beside
        // the project through the link as well.
        QVERIFY(QFile::link(QFileInfo(project).absolutePath(), link));
        opened = link + QStringLiteral("/distcc.kst");
    }
    // A job that failed on the host is not compiled here once more.
    qputenv("DISTCC_SKIP_LOCAL_RETRY", "1");
    // The values given with --set replace the project's own host and compiler for this run. With
    // --problems the warnings are looked for in the runner's error output further down.
    const RunnerResult result =
        run({QStringLiteral("--problems"), QStringLiteral("--set"),
             QStringLiteral("DISTCC_HOSTS=") + daemon.host(), QStringLiteral("--set"),
             QStringLiteral("CC=") + compiler, opened},
            elsewhere());
    // Taken back before the first check: a check that fails leaves the function at once, and the
    // variable would then still be set for the tests that follow.
    qunsetenv("DISTCC_SKIP_LOCAL_RETRY");
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, QByteArray(result.output + result.errors).constData());

    // Every compile was a job of the daemon's (the example turns distcc's
    // fallback to this machine off), with the compiler chosen. The daemon
    // writes a job's summary after it has sent the result.
    QTRY_COMPARE(sourcesOf(daemon.compiledJobs()),
                 (QStringList{QStringLiteral("greet.c"), QStringLiteral("lib/words.c"),
                              QStringLiteral("main.c")}));
    // The daemon may have recorded the compiler with its folder, so only the end of the name is
    // compared.
    for (const DistccDaemon::Job &job : daemon.compiledJobs())
        QVERIFY2(job.compiler.endsWith(compiler), qPrintable(job.compiler));
    const QByteArray build = buildFolder(QStringLiteral("distcc")).toUtf8();
    // Each source with its object file. All objects lie directly in the build folder, so
    // lib/words.c becomes words.o without its subfolder.
    const QByteArray compiles[][2] = {
        {"main.c", "main.o"}, {"greet.c", "greet.o"}, {"lib/words.c", "words.o"}};
    // Each banner is looked for on its own, so the order of the three compiles in the output does
    // not matter.
    for (const auto &[source, object] : compiles) {
        // The whole command line is compared, which shows that both --set values and the
        // switched-off fallback reached the call of distcc.
        const QByteArray banner = "# | env DISTCC_HOSTS=" + daemon.host().toUtf8() +
                                  " DISTCC_FALLBACK=0 distcc " + compiler.toUtf8() +
                                  " -Wall -O2 -c " + source + " -o " + build + '/' + object +
                                  "\n# | [success]\n";
        QVERIFY2(result.output.contains(banner), result.output.constData());
    }
    // The program only exists if all three objects were linked. The sentence has seven words
    // (Hello, world, from, compiles, spread, by, distcc), which is the count it prints.
    QVERIFY2(result.output.contains("Hello, world, from compiles spread by distcc! (7 words)\n"
                                    "# exit code 0 after "),
             result.output.constData());

    // The warnings came back from the host and name the files in the
    // example's folder, also the one in its subfolder, by their real path.
    const struct
    {
        // Relative to the example's folder; the real path is put in front of it when the place is
        // worked out.
        QString file;
        // Has to occur first in the file where the compiler reports it, since placeOf() takes the
        // first occurrence, and it has to be part of the message as well.
        QByteArray word;
    } warnings[] = {{QStringLiteral("greet.c"), "unused_length"},
                    {QStringLiteral("lib/words.c"), "is_letter"}};
    const QList<QByteArray> problems = result.errors.split('\n');
    for (const auto &warning : warnings) {
        // Built from the real path, so in the row with the link a warning that named the linked
        // path would not match.
        const QByteArray place = placeOf(folder + u'/' + warning.file, warning.word);
        const bool found =
            std::any_of(problems.begin(), problems.end(), [&](const QByteArray &line) {
                // Place, kind and name have to stand in one line, for instance
                // "FOLDER/greet.c:LINE:COLUMN: warning: " followed by a text with unused_length in
                // it.
                return line.startsWith(QByteArray(place + " warning: ")) &&
                       line.contains(warning.word);
            });
        QVERIFY2(found, QByteArray(place + " warning about " + warning.word + " is not in:\n" +
                                   result.errors)
                            .constData());
    }
    QVERIFY2(!result.errors.contains(": error: "), result.errors.constData());

    QVERIFY(QFile::exists(buildFolder(QStringLiteral("distcc")) + QStringLiteral("/greeter")));
    // Nothing was written beside the project, though the steps ran there.
    QCOMPARE(filesBelow(folder),
             (QStringList{QStringLiteral("distcc.kst"), QStringLiteral("greet.c"),
                          QStringLiteral("greet.h"), QStringLiteral("lib/words.c"),
                          QStringLiteral("lib/words.h"), QStringLiteral("main.c")}));
}

// An empty fallback means that no --set is given for it, so the project's own value counts. That
// row has to end like the one that sets 0.
void TestExamples::distccWithoutItsHost_data()
{
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<bool>("compiled");
    QTest::newRow("as committed: the compiles fail") << QString() << false;
    QTest::newRow("without the fallback: the compiles fail") << "0" << false;
    QTest::newRow("with the fallback: compiled here") << "1" << true;
}

void TestExamples::distccWithoutItsHost()
{
    if (!DistccDaemon::installed())
        QSKIP("distcc is not installed (scripts/bootstrap installs it)");
    QFETCH(QString, fallback);
    QFETCH(bool, compiled);
    // A result of 0 is treated as no port found, and the test ends there.
    const quint16 port = DistccDaemon::freePort(); // nothing listens there
    QVERIFY(port != 0);
    const QString project = copyDistccExample();
    QVERIFY(!project.isEmpty());
    // The host is this machine with a port where no daemon answers, so the connection is refused
    // and distcc has to decide about its fallback.
    QStringList arguments{QStringLiteral("--set"),
                          QStringLiteral("DISTCC_HOSTS=127.0.0.1:") + QString::number(port)};
    if (!fallback.isEmpty())
        arguments << QStringLiteral("--set") << QStringLiteral("DISTCC_FALLBACK=") + fallback;
    const RunnerResult result = run(arguments << project, elsewhere());
    QVERIFY(result.finished);
    // The runner itself has to finish in each case; unreachable hosts only show as failed steps
    // and status 1.
    QVERIFY2(result.exitCode == (compiled ? 0 : 1), result.output.constData());
    // Checked for each object, so a single compile that slipped through to this machine would be
    // noticed.
    for (const char *object : {"main.o", "greet.o", "words.o"})
        QCOMPARE(
            QFile::exists(buildFolder(QStringLiteral("distcc")) + u'/' + QLatin1StringView(object)),
            compiled);
    QCOMPARE(result.output.contains("Hello, world, from compiles spread by distcc!"), compiled);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestExamples)
#include "test_examples.moc"
