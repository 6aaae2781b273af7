// kestrune-run as a program: its options, its output, its exit statuses, and
// the script of --dry-run against the run itself.
#include "core/model/datanodes.h"
#include "core/model/titles.h"
#include "core/project/projectfile.h"
#include "core/project/propertybag.h"
#include "core/run/argumentlist.h"
#include "processprobe.h"
#include "runnerprocess.h"
#include "testproject.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace RunnerProcess;

namespace {

// A line of 56 characters and its line break: "# ", the corner and 53 dashes. stepOutputs() finds
// the banners by comparing with exactly this text.
QByteArray rule(char corner)
{
    return QByteArray("# ") + corner + QByteArray(53, '-') + '\n';
}

// A banner as the output window shows it; `first` when nothing came before.
// A step's banner names its folder.
QByteArray banner(const QByteArray &issue, const QByteArray &status, bool first = false,
                  const QString &folder = QString())
{
    // Every banner but the first has an empty line before it, so the flag has to match the place
    // of the banner in the output.
    QByteArray text = first ? QByteArray() : QByteArray("\n");
    text += rule('/') + "# | " + issue + '\n';
    // A banner without a status has no brackets at all, as the one about the end at the first
    // failing step.
    if (!status.isEmpty())
        text += "# | [" + status + "]\n";
    if (!folder.isEmpty())
        text += "# | in " + folder.toUtf8() + '\n';
    return text + rule('\\');
}

// The test helper's path as it stands in a joined command line.
QByteArray childWord()
{
    // Goes through the same joining code as a command line, so the expected text has the right
    // quotes even if the helper's path contains a space.
    ArgumentList word;
    word.AddItem(child());
    return word.JoinedText().toUtf8();
}

// The marker for a file that cannot be opened keeps it apart from an empty file and turns into 0
// when it is read as a number, which brokenPipeStopsTheRun() relies on.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file below `root` with its content, one line each, sorted.
QStringList treeOf(const QString &root)
{
    // A folder becomes "name/" and a file "name: HEX", so a content of "ab" and a line break gives
    // "name: 61620a". Hexadecimal keeps any content, line breaks included, on one line, and
    // folders count even when they are empty.
    QStringList lines;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // next() has to come first; fileInfo() then describes the entry it moved to.
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir())
            lines << relative + QStringLiteral("/");
        else
            lines << relative + QStringLiteral(": ") + QString::fromUtf8(readFile(path).toHex());
    }
    // The iteration order is unspecified, and two trees are compared list against list.
    lines.sort();
    return lines;
}

// The output without banners, status lines and the summary: what the steps
// wrote. An
// issue line may span lines; a banner ends with its closing rule.
QByteArray stepOutputs(const QByteArray &output)
{
    QByteArray kept;
    bool inBanner = false;
    // Splitting takes the line breaks off, so each comparison with rule() puts one back. Empty
    // lines are dropped and every kept line ends with a break, so a step that printed "-O2|a.c|"
    // without one gives "-O2|a.c|\n".
    for (const QByteArray &line : output.split('\n')) {
        // Everything up to the closing rule belongs to the banner, however many lines the command
        // in it has.
        if (inBanner)
            inBanner = line + '\n' != rule('\\');
        else if (line + '\n' == rule('/'))
            inBanner = true;
        else if (!line.startsWith("# exit code ") && !line.startsWith("# ended by ") &&
                 !line.startsWith("# run ended after ") && !line.isEmpty())
            kept += line + '\n';
    }
    return kept;
}

// The lines that --list puts after the variables for the project `file`
// when no project variable hides a built-in one.
QByteArray builtInLines(const QString &file)
{
    // The paths are absolute but not resolved through links. Only the last suffix is taken off the
    // name, so "v1.kst" gives "v1".
    const QFileInfo info(file);
    return "[x] built-in PROJECT_DIR " + info.absolutePath().toUtf8() +
           "\n[x] built-in PROJECT_FILE " + info.absoluteFilePath().toUtf8() +
           "\n[x] built-in PROJECT_NAME " + info.completeBaseName().toUtf8() +
           "\n[x] built-in env:NAME (the environment variable NAME)\n";
}

} // namespace

// The tests start the real program and look only at what it leaves: its two outputs, its exit
// status and files. Steps are mostly calls of a helper whose arguments are commands such as print,
// exit or append, so each test can choose how a step behaves. Every data row starts in a new,
// empty folder made by init().
class TestKestruneRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void unreadableProjects_data();
    void unreadableProjects();
    void bannersOutputAndStatusLines();
    void exitStatus_data();
    void exitStatus();
    void emptyRun();
    void outputBytesPassUnchanged();
    void failFast_data();
    void failFast();
    void onlyRunsTheNamedCompilers_data();
    void onlyRunsTheNamedCompilers();
    void onlyBeyondTheProject();
    void onlyRunsInTheFolderOfAFullRun();
    void projectNamedLikeAnOption();
    void setOverridesVariable_data();
    void setOverridesVariable();
    void listShowsTheTree();
    void listQuotesWhatWouldBeAmbiguous();
    void olderFilesGetTheDefaultVariables();
    void dryRunReproducesTheRun_data();
    void dryRunReproducesTheRun();
    void dryRunRunsProgramsNotShellWords();
    void signalStopsTheRun_data();
    void signalStopsTheRun();
    void stopKillsWhatIgnoresTerm_data();
    void stopKillsWhatIgnoresTerm();
    void closedOutputLetsTheRunGoOn_data();
    void closedOutputLetsTheRunGoOn();
    void brokenPipeStopsTheRun_data();
    void brokenPipeStopsTheRun();
    void brokenPipeEndsListingAndScript_data();
    void brokenPipeEndsListingAndScript();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString save(const TestProject &project, const QString &name = QStringLiteral("p.kst"));

    // Replaced by init() for each row; destroying the old object removes the files of the row
    // before.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKestruneRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Only warns when saving fails and returns the path all the same. QVERIFY cannot be used here, as
// it leaves the function with a plain return and this one has a value to give back. The runner
// then fails on the missing file.
QString TestKestruneRun::save(const TestProject &project, const QString &name)
{
    const QString file = path(name);
    if (!project.save(file))
        qWarning("cannot save %s", qPrintable(file));
    return file;
}

// The messages are given without the program's name in front and without the hint at --help, which
// the test adds to each of them.
void TestKestruneRun::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no project") << QStringList{} << "no project file given";
    QTest::newRow("two projects") << QStringList{"a.kst", "b.kst"}
                                  << "only one project file can be run, not 2";
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate", "a.kst"} << "Unknown option 'frobnicate'.";
    // The part after --set must contain "="; an empty value behind it is allowed, as
    // setOverridesVariable() shows.
    QTest::newRow("set without =")
        << QStringList{"--set", "NAME", "a.kst"} << "--set needs NAME=VALUE, not 'NAME'";
    QTest::newRow("set, no value")
        << QStringList{"a.kst", "--set"} << "Missing value after '--set'.";
    QTest::newRow("dry-run and list")
        << QStringList{"--dry-run", "--list", "a.kst"} << "--dry-run and --list exclude each other";
    QTest::newRow("restart without watch")
        << QStringList{"--restart", "a.kst"} << "--restart goes with --watch only";
    // Positions count from 1, so 0 is refused by the same rule as a word.
    QTest::newRow("only 0") << QStringList{"--only", "0", "a.kst"}
                            << "--only needs a compiler's position (1, 2, ...), not '0'";
    QTest::newRow("only a name") << QStringList{"--only", "gcc", "a.kst"}
                                 << "--only needs a compiler's position (1, 2, ...), not 'gcc'";
    // After "--" nothing is an option any more, so both words count as project files and the
    // complaint is about their number.
    QTest::newRow("options after --")
        << QStringList{"--", "-v", "--help"} << "only one project file can be run, not 2";
}

void TestKestruneRun::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // No a.kst exists in this folder. That the message is still about the arguments shows that
    // they are judged before the file is opened.
    const RunnerResult result = run(arguments, m_dir->path());
    QVERIFY(result.finished);
    // Status 2 means that nothing was run, as opposed to 1 for a run with failures.
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(QString::fromUtf8(result.errors),
             QStringLiteral("kestrune-run: ") + message +
                 QStringLiteral("\nTry 'kestrune-run --help' for more information.\n"));
}

void TestKestruneRun::helpAndVersion()
{
    // No project is needed for either option.
    const RunnerResult version = run({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(QString::fromUtf8(version.output),
             QStringLiteral("kestrune-run (") + Titles::ApplicationTitle() + QStringLiteral(")\n"));

    const RunnerResult help = run({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QCOMPARE(help.errors, QByteArray());
    // Some of the phrases contain a line break, so they also fix where the help text wraps. A
    // change of the wrapping needs a change here.
    for (const char *needle :
         {"--dry-run", "--list", "--set <NAME=VALUE>", "--fail-fast", "--version", "PROJECT.kst",
          "Exit status:", "[x] compiler gcc", "cd -P -- ./FOLDER || status=1", "SIGHUP, 129",
          "SIGQUIT, 131", "status is 141 (SIGPIPE)", "Ctrl+C\nand Ctrl+\\ reach the step"})
        QVERIFY2(help.output.contains(needle), needle);
}

void TestKestruneRun::unreadableProjects_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty name: no file at all
    // Tells the first two rows apart: both have no bytes, but only in the second does the file
    // exist.
    QTest::addColumn<bool>("exists");

    TestProject project;
    project.compiler(QStringLiteral("gcc"), {QStringLiteral("-c")});
    // A valid project as the starting point for the damaged ones below.
    const QByteArray good = ProjectFile::write(project.compilers, project.variables);
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("not a project") << QByteArray("#!/bin/sh\necho hello\n") << true;
    // Half of a valid file: it begins correctly and ends too early.
    QTest::newRow("cut short") << good.left(good.size() / 2) << true;
    // Overwrites the single byte at offset 12 and leaves the size as it was. The copy is needed
    // because replace() changes the array it is called on.
    QTest::newRow("flipped length") << QByteArray(good).replace(12, 1, "\xff") << true;
}

void TestKestruneRun::unreadableProjects()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    const QString file = path(QStringLiteral("broken.kst"));
    if (exists)
        QVERIFY(writeFile(file, bytes));

    // The reason the window would show for the same file.
    TestProject fresh;
    // The expected message comes from the loader itself, so the test does not repeat its wording
    // but checks that the runner passes it on unchanged.
    const ProjectFile::ReadResult expected =
        ProjectFile::load(file, fresh.compilers, fresh.variables);
    // A row whose bytes could be read after all would test nothing, so that ends the test here.
    QVERIFY(!expected.ok);
    QVERIFY(expected.error.contains(file));

    const RunnerResult result = run({file});
    // The same status as for wrong arguments, with nothing on standard output: the run never
    // began.
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(QString::fromUtf8(result.errors),
             QStringLiteral("kestrune-run: ") + expected.error + u'\n');
}

// One step for each kind of end: success, a non-zero code, a program that cannot start, a failed
// cd and a signal. The whole output is compared, so spacing and order count as well.
void TestKestruneRun::bannersOutputAndStatusLines()
{
    TestProject project;
    project.compiler(child(), {QStringLiteral("hex"), QStringLiteral("6f6e650a")});
    // Without a line break at the end of the step's output, the runner has to add one so that its
    // status line starts a line of its own.
    project.compiler(child(), {QStringLiteral("print"), QStringLiteral("no newline"),
                               QStringLiteral("exit"), QStringLiteral("3")});
    project.compiler(QStringLiteral("/nonexistent/kestrune-missing"));
    // Written in capitals, yet recognised as the change of folder; the banner shows it as "cd".
    project.compiler(QStringLiteral("CD"), {QStringLiteral("no-such-folder")});
    project.compiler(child(), {QStringLiteral("raise"), QStringLiteral("15")});

    const RunnerResult result = run({save(project)}, m_dir->path());
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.errors, QByteArray());
    // The only cd fails, so all five banners name the folder in which the runner was started.
    const QString in = m_dir->path();
    // "success" in a banner speaks of the start alone, so the steps with exit code 3 and signal 15
    // have it too. The last line counts the results: of 5 steps only the first did not fail, which
    // leaves 4.
    const QByteArray expected =
        banner(childWord() + " hex 6f6e650a", "success", true, in) + "one\n" +
        "# exit code 0 after T s\n" +
        banner(childWord() + " print \"no newline\" exit 3", "success", false, in) +
        "no newline\n" + "# exit code 3 after T s\n" +
        banner("/nonexistent/kestrune-missing",
               "error: CreateProcess failed (2): No such file or directory", false, in) +
        banner("cd no-such-folder", "error: No such file or directory", false, in) +
        banner(childWord() + " raise 15", "success", false, in) +
        "# ended by signal 15 (Terminated) after T s\n" +
        "# run ended after T s: 5 steps ran, 4 failed\n";
    // Real times vary, so they are replaced by T before the comparison.
    QCOMPARE(maskDurations(result.output), expected);
}

void TestKestruneRun::exitStatus_data()
{
    QTest::addColumn<QList<QStringList>>("steps"); // item 1 "child" is the helper
    QTest::addColumn<int>("status");
    const QString c = QStringLiteral("child");
    using L = QList<QStringList>;
    QTest::newRow("all succeed") << L{{c, "print", "a"}, {c}} << 0;
    // A change to the current folder counts as a step that succeeded.
    QTest::newRow("cd succeeds") << L{{"cd", "."}, {c}} << 0;
    QTest::newRow("exit code 1") << L{{c, "exit", "1"}, {c}} << 1;
    // The code of a step is not passed on as the runner's own: 255 gives 1, just as 1 does.
    QTest::newRow("exit code 255") << L{{c, "exit", "255"}} << 1;
    QTest::newRow("signal") << L{{c, "raise", "9"}} << 1;
    QTest::newRow("missing program") << L{{"kestrune-no-such-program"}, {c}} << 1;
    QTest::newRow("empty program") << L{{""}} << 1;
    QTest::newRow("cd fails") << L{{"cd", "no-such-folder"}, {c}} << 1;
    // A cd without a folder fails; it does not go to the home folder as in a shell.
    QTest::newRow("cd to nothing") << L{{"cd"}} << 1;
    // Nothing says that a child which closed its output and goes on failed.
    QTest::newRow("still running") << L{{c, "close-output", "sleep", "500"}} << 0;
    // A later success does not wipe out an earlier failure.
    QTest::newRow("failure, then success") << L{{c, "exit", "2"}, {c, "exit", "0"}} << 1;
}

void TestKestruneRun::exitStatus()
{
    QFETCH(QList<QStringList>, steps);
    QFETCH(int, status);
    TestProject project;
    // Each step is a copy, so the placeholder can be replaced by the helper's path without
    // touching the row's data.
    for (QStringList step : steps) {
        if (step.first() == QLatin1String("child"))
            step.first() = child();
        project.compiler(step.first(), step.mid(1));
    }
    const RunnerResult result = run({save(project)}, m_dir->path());
    QVERIFY(result.finished);
    // Matters for the row with signal 9: the signal ends the step, and the runner still exits by
    // itself.
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, status);
}

// A project whose only compiler is unchecked. The message appears twice, as a banner on standard
// output and as a line on standard error, and there is no summary because no run took place.
void TestKestruneRun::emptyRun()
{
    TestProject project;
    project.compiler(child())->SetActive(false);
    const RunnerResult result = run({save(project)});
    // Status 1 and not 2, since the arguments and the project file were in order.
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.output, banner("No compilers to run!", "Please select some...", true));
    QCOMPARE(result.errors,
             QByteArray("kestrune-run: No compilers to run! Please select some...\n"));
}

void TestKestruneRun::outputBytesPassUnchanged()
{
    // Invalid UTF-8, a lone carriage return and a NUL byte reach the output
    // as the child wrote them.
    const QByteArray bytes = QByteArray::fromHex("ff00c3a90d41e282");
    TestProject project;
    // The bytes are handed over as hexadecimal digits because an argument cannot hold a NUL byte.
    // The last two, e2 82, begin a UTF-8 sequence that is never completed, and the E from standard
    // error follows them directly.
    project.compiler(child(), {QStringLiteral("hex"), QString::fromLatin1(bytes.toHex()),
                               QStringLiteral("stderr"), QStringLiteral("E")});
    const RunnerResult result = run({save(project)}, m_dir->path());
    QCOMPARE(result.exitCode, 0);
    const QByteArray head =
        banner(childWord() + " hex " + bytes.toHex() + " stderr E", "success", true, m_dir->path());
    // Both outputs of the step come out on the runner's standard output, in the order in which
    // they were written.
    QCOMPARE(maskDurations(result.output), head + bytes +
                                               "E\n# exit code 0 after T s\n"
                                               "# run ended after T s: 1 step ran, 0 failed\n");
}

void TestKestruneRun::failFast_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("lastStepRuns");
    QTest::newRow("default") << QStringList{} << true;
    QTest::newRow("fail-fast") << QStringList{"--fail-fast"} << false;
}

// The middle step fails. Whether the last one ran is read from the file it leaves, so the test
// does not depend on the output alone.
void TestKestruneRun::failFast()
{
    QFETCH(QStringList, options);
    QFETCH(bool, lastStepRuns);
    TestProject project;
    project.compiler(child(), {QStringLiteral("print"), QStringLiteral("first\n")});
    project.compiler(child(), {QStringLiteral("exit"), QStringLiteral("4")});
    project.compiler(child(),
                     {QStringLiteral("append"), QStringLiteral("last.txt"), QStringLiteral("ran")});
    const RunnerResult result = run(options << save(project), m_dir->path());
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.output.contains("first\n# exit code 0"));
    QVERIFY(result.output.contains("# exit code 4"));
    QCOMPARE(QFile::exists(path(QStringLiteral("last.txt"))), lastStepRuns);
    // This banner has neither a status nor a folder.
    const QByteArray ended = banner("Run ended at the first failing step", QByteArray());
    // The failing step counts as one that ran, so with --fail-fast the summary says 2 steps, not
    // 3.
    const QByteArray summary = lastStepRuns ? "# run ended after T s: 3 steps ran, 1 failed\n"
                                            : "# run ended after T s: 2 steps ran, 1 failed\n";
    QVERIFY(maskDurations(result.output).endsWith(summary));
    // The notice about the early end must be there with --fail-fast and must be absent without it.
    QCOMPARE(result.output.contains(ended), !lastStepRuns);
}

void TestKestruneRun::onlyRunsTheNamedCompilers_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("printed"); // what the steps wrote, in order
    QTest::addColumn<int>("steps");
    QTest::newRow("all active") << QStringList{} << QByteArray("one\nthree\n") << 2;
    QTest::newRow("one") << QStringList{"--only", "3"} << QByteArray("three\n") << 1;
    // The order and the repetition of the options have no influence: 3, 1, 3 runs the first and
    // the third compiler once each, hence 2 steps.
    QTest::newRow("in the project's order, once")
        << QStringList{"--only", "3", "--only", "1", "--only", "3"} << QByteArray("one\nthree\n")
        << 2;
    // Named, an unchecked compiler runs; its unchecked parameter does not.
    QTest::newRow("unchecked") << QStringList{"--only", "2"} << QByteArray("two\n") << 1;
}

void TestKestruneRun::onlyRunsTheNamedCompilers()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, printed);
    QFETCH(int, steps);
    TestProject project;
    project.compiler(child(), {QStringLiteral("print"), QStringLiteral("one\n")});
    // The children count from 1, so items 3 and 4 are the second "print" and its text. With both
    // unchecked, "hidden" must not appear even when this compiler is named.
    DataNode *second =
        project.compiler(child(), {QStringLiteral("print"), QStringLiteral("two\n"),
                                   QStringLiteral("print"), QStringLiteral("hidden\n")});
    second->SetActive(false);
    second->Childs()->Item(3)->SetActive(false);
    second->Childs()->Item(4)->SetActive(false);
    project.compiler(child(), {QStringLiteral("print"), QStringLiteral("three\n")});
    const QString file = save(project);
    // The options are copied here and again below, because << would add the file name to the list
    // itself.
    const RunnerResult result = run(QStringList(options) << file, m_dir->path());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(stepOutputs(result.output), printed);
    // The summary uses the singular for a single step, "1 step ran".
    const QByteArray summary = QByteArray("# run ended after T s: ") + QByteArray::number(steps) +
                               (steps == 1 ? " step" : " steps") + " ran, 0 failed\n";
    QVERIFY(maskDurations(result.output).endsWith(summary));
    // The script of --dry-run carries out the same steps.
    const RunnerResult script =
        run(QStringList(options) << QStringLiteral("--dry-run") << file, m_dir->path());
    // The script's output is compared as it is, without stepOutputs(), because a script prints no
    // banners or status lines.
    QCOMPARE(runShell(script.output, m_dir->path()).output, printed);
}

// A position behind the last compiler can only be noticed after the project has been read, yet it
// has to be refused before anything runs; the file the step would write must not exist.
void TestKestruneRun::onlyBeyondTheProject()
{
    TestProject project;
    project.compiler(child(),
                     {QStringLiteral("append"), QStringLiteral("ran.txt"), QStringLiteral("x")});
    const RunnerResult result =
        run({QStringLiteral("--only"), QStringLiteral("2"), save(project)}, m_dir->path());
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(result.errors, QByteArray("kestrune-run: --only 2: the project has 1 compiler\n"));
    QVERIFY(!QFile::exists(path(QStringLiteral("ran.txt"))));
}

void TestKestruneRun::setOverridesVariable_data()
{
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QByteArray>("printed");
    QTest::newRow("no --set") << QStringList{} << QByteArray("-O2|a.c|");
    QTest::newRow("existing value") << QStringList{"OPT=-O0"} << QByteArray("-O0|a.c|");
    QTest::newRow("new value") << QStringList{"OPT=-O3"} << QByteArray("-O3|a.c|");
    // The name matches without regard to case, so this replaces SRC instead of adding a second
    // variable.
    QTest::newRow("name ignores case") << QStringList{"src=b.c"} << QByteArray("-O2|b.c|");
    // Only the first "=" separates name and value; the rest belongs to the value.
    QTest::newRow("value with =") << QStringList{"SRC=x=y"} << QByteArray("-O2|x=y|");
    // An empty value is a value: nothing is printed before the first bar, and the option is not
    // refused.
    QTest::newRow("empty value") << QStringList{"OPT="} << QByteArray("|a.c|");
    // The expected bytes come out as "-Os|a.c|"; the earlier -O1 leaves no trace.
    QTest::newRow("last one wins")
        << QStringList{"OPT=-O1", "OPT=-Os"} << QByteArray("-O2|a.c|").replace("-O2", "-Os");
    // The inactive variable NEW is skipped by ${NEW}; --set adds an active one.
    QTest::newRow("new variable") << QStringList{"NEW=here"} << QByteArray("-O2|a.c|here");
    // A value given on the command line is resolved like one from the project: ${OPT}.c becomes
    // -O2.c.
    QTest::newRow("inner reference") << QStringList{"SRC=${OPT}.c"} << QByteArray("-O2|-O2.c|");
}

void TestKestruneRun::setOverridesVariable()
{
    QFETCH(QStringList, sets);
    QFETCH(QByteArray, printed);
    TestProject project;
    // The bars keep the three values apart, so an empty one can be seen and told from its
    // neighbours.
    project.compiler(child(), {QStringLiteral("print"), QStringLiteral("${OPT}|${SRC}|${NEW}")});
    // The last argument is the position of the active value, counted from 0, so -O2 is in force
    // unless --set changes it.
    project.variable(QStringLiteral("OPT"), {QStringLiteral("-O0"), QStringLiteral("-O2")}, 1);
    project.variable(QStringLiteral("SRC"), {QStringLiteral("a.c")});
    // Inactive, so its value "never" must not be printed; the reference gives nothing.
    project.variable(QStringLiteral("NEW"), {QStringLiteral("never")})->SetActive(false);
    QStringList arguments;
    for (const QString &set : sets)
        arguments << QStringLiteral("--set") << set;
    const QString file = save(project);
    // Kept to show afterwards that --set did not write into the project file.
    const QByteArray before = readFile(file);
    const RunnerResult result = run(arguments << file);
    QCOMPARE(result.exitCode, 0);
    // The step ends without a line break, and stepOutputs() closes each line with one, which
    // accounts for the added character.
    QCOMPARE(stepOutputs(result.output), printed + '\n');
    QCOMPARE(readFile(file), before); // for this run only
}

void TestKestruneRun::listShowsTheTree()
{
    TestProject project;
    DataNode *gcc = project.compiler(QStringLiteral("gcc"), {QStringLiteral("${OPT}")});
    // Covers an unchecked parameter; further down there are an unchecked value, an unchecked
    // compiler and an unchecked variable, so each level of the tree has both marks.
    gcc->Childs()->Add(QStringLiteral("-g"))->SetActive(false);
    DataNode *output = gcc->Childs()->Add(QStringLiteral("-o"));
    DataNode *first = output->Childs()->Add(QStringLiteral("a.out"));
    output->Childs()->Add(QStringLiteral("b.out"));
    first->SetActive(true); // and b.out off
    project.compiler(QStringLiteral("strip"))->SetActive(false);
    project.variable(QStringLiteral("OPT"), {QStringLiteral("-O0"), QStringLiteral("-O2")}, 1);
    // With -1 no value is chosen, so the only value is listed as unchecked, below a variable that
    // is unchecked itself.
    project.variable(QStringLiteral("NONE"), {QStringLiteral("x")}, -1)->SetActive(false);

    const char *expected = "[x] compiler gcc\n"
                           "    [x] parameter ${OPT}\n"
                           "    [ ] parameter -g\n"
                           "    [x] parameter -o\n"
                           "        [x] value a.out\n"
                           "        [ ] value b.out\n"
                           "[ ] compiler strip\n"
                           "[x] variable OPT\n"
                           "    [ ] value -O0\n"
                           "    [x] value -O2\n"
                           "[ ] variable NONE\n"
                           "    [ ] value x\n";
    const QString file = save(project);
    const RunnerResult result = run({QStringLiteral("--list"), file});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output, QByteArray(expected) + builtInLines(file));

    // --set shows in the listing as it would in the run.
    const RunnerResult set =
        run({QStringLiteral("--list"), QStringLiteral("--set"), QStringLiteral("opt=-O0"), file});
    // Only the two marks change. The variable keeps the spelling OPT from the project although the
    // option wrote it in small letters, and no second variable appears.
    QCOMPARE(set.output, QByteArray(expected)
                                 .replace("[ ] value -O0", "[x] value -O0")
                                 .replace("[x] value -O2", "[ ] value -O2") +
                             builtInLines(file));

    // An active project variable hides the built-in one of its name.
    const RunnerResult hidden = run({QStringLiteral("--list"), QStringLiteral("--set"),
                                     QStringLiteral("project_name=mine"), file});
    // The new variable stands after the project's own, spelled as in the option. It hides
    // PROJECT_NAME although the case differs, which shows in the mark of the built-in line.
    const QByteArray hiddenTail =
        QByteArray("[x] variable project_name\n"
                   "    [x] value mine\n") +
        builtInLines(file).replace("[x] built-in PROJECT_NAME", "[ ] built-in PROJECT_NAME");
    // Only the end is compared; the lines before it are the ones already checked above.
    QVERIFY2(hidden.output.endsWith(hiddenTail), hidden.output.constData());
}

// One compiler for each case, with the name to list and the text expected for it. An empty name, a
// space at either end, a quote at the start and control characters lead to quotes and escapes. A
// quote in the middle or an accented letter does not.
void TestKestruneRun::listQuotesWhatWouldBeAmbiguous()
{
    const QList<QPair<QString, QByteArray>> cases = {
        {QStringLiteral("plain text"), "plain text"},
        {QString(), "\"\""},
        {QStringLiteral(" lead"), "\" lead\""},
        {QStringLiteral("trail "), "\"trail \""},
        {QStringLiteral("\"q\""), "\"\\\"q\\\"\""},
        {QStringLiteral("in\"side"), "in\"side"},
        {QStringLiteral("a\nb\tc\\d"), "\"a\\nb\\tc\\\\d\""},
        {QStringLiteral("bell\a\x7f"), "\"bell\\x07\\x7f\""},
        {QStringLiteral("line\u2028sep"), "\"line\\u2028sep\""},
        {QStringLiteral("caf\u00e9"), "caf\xc3\xa9"},
    };
    TestProject project;
    for (const auto &c : cases)
        project.compiler(c.first);
    QByteArray expected;
    // Both loops go through the cases in the same order, which is also the order of the listing.
    for (const auto &c : cases)
        expected += "[x] compiler " + c.second + '\n';
    const QString file = save(project);
    const RunnerResult result = run({QStringLiteral("--list"), file});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output, expected + builtInLines(file));
}

void TestKestruneRun::olderFilesGetTheDefaultVariables()
{
    // A version-1 file: the compilers' collection is the file bag itself.
    TestProject project;
    project.compiler(QStringLiteral("cc"), {QStringLiteral("${FILE1}")});
    // Three nested bags: the file holds _Content, which holds Compilers. The older form is made by
    // taking the innermost one out.
    PropertyBag file, content, compilers;
    QVERIFY(file.setContents(ProjectFile::write(project.compilers, project.variables), nullptr));
    QVERIFY(file.ReadBag("_Content", &content, nullptr));
    QVERIFY(content.ReadBag("Compilers", &compilers, nullptr));
    PropertyBag version1;
    // Copies each property under its old key into a bag without the two outer layers, which then
    // is the whole file.
    for (int i = 0; i < compilers.count(); ++i)
        version1.WriteProperty(compilers.keyAt(i), compilers.ReadProperty(compilers.keyAt(i)));
    QVERIFY(writeFile(path(QStringLiteral("v1.kst")), version1.Contents()));

    const RunnerResult result = run({QStringLiteral("--list"), path(QStringLiteral("v1.kst"))});
    QCOMPARE(result.exitCode, 0);
    // The file itself holds no variables, so FILE1 and its empty value were added while it was
    // read. They are listed as if they stood in the project.
    QCOMPARE(result.output, QByteArray("[x] compiler cc\n"
                                       "    [x] parameter ${FILE1}\n"
                                       "[x] variable FILE1\n"
                                       "    [x] value \"\"\n") +
                                builtInLines(path(QStringLiteral("v1.kst"))));
}

// --only N after "cd" entries: they are carried out first, so the step
// runs (and its script runs) where a full run would run it.
void TestKestruneRun::onlyRunsInTheFolderOfAFullRun()
{
    // The helper reports the folder it runs in, which comes without symbolic links, so the
    // expected path has to be resolved too.
    const QString base = QDir(m_dir->path()).canonicalPath();
    QVERIFY(QDir(base).mkpath(QStringLiteral("sub")));
    TestProject project;
    // An absolute folder first and a relative one after it. "sub" exists only in the project's
    // folder, so the step gets there only if both entries are carried out, and in this order.
    project.compiler(QStringLiteral("cd"), {QStringLiteral("${PROJECT_DIR}")});
    project.compiler(QStringLiteral("cd"), {QStringLiteral("sub")});
    project.compiler(child(), {QStringLiteral("cwd")});
    const QString file = save(project);
    // A different folder to start from; otherwise the first cd would make no difference and its
    // absence would go unnoticed.
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    const QByteArray folder = (base + QStringLiteral("/sub")).toUtf8();
    const RunnerResult result =
        run({QStringLiteral("--only"), QStringLiteral("3"), file}, elsewhere);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(stepOutputs(result.output), folder + '\n');
    // This is not the first banner of the output, because those of the two cd entries come before
    // it.
    QVERIFY2(result.output.contains(
                 banner(childWord() + " cwd", "success", false, QString::fromUtf8(folder))),
             result.output.constData());
    const RunnerResult script =
        run({QStringLiteral("--only"), QStringLiteral("3"), QStringLiteral("--dry-run"), file},
            elsewhere);
    // The script is also started elsewhere and has to find its way by its own cd commands.
    QCOMPARE(runShell(script.output, elsewhere).output, folder + '\n');
}

void TestKestruneRun::projectNamedLikeAnOption()
{
    TestProject project;
    project.compiler(child(), {QStringLiteral("print"), QStringLiteral("ran\n")});
    // The file really is called "-v", which without the "--" before it would be read as an option.
    // It is named relative to the folder of the run.
    save(project, QStringLiteral("-v"));
    const RunnerResult result = run({QStringLiteral("--"), QStringLiteral("-v")}, m_dir->path());
    QCOMPARE(result.errors, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(stepOutputs(result.output), QByteArray("ran\n"));
}

void TestKestruneRun::dryRunReproducesTheRun_data()
{
    QTest::addColumn<bool>("failFast");
    QTest::newRow("goes on") << false;
    QTest::newRow("fail-fast") << true;
}

// The same project run twice, once by kestrune-run and once by sh from the
// script of --dry-run, each in a folder of its own: both leave the same
// files, write the same step output and end with the same status.
void TestKestruneRun::dryRunReproducesTheRun()
{
    QFETCH(bool, failFast);
    // Holds quotes, a backslash, a backquote, a dollar sign, a pattern character, separators, a
    // line break and a tilde. Each has a meaning for sh and has to arrive in the file as a plain
    // character.
    const QString nasty = QStringLiteral("a b\"c'd$e`f\\g*h;i|j&k\nl $HOME ~ !m");
    TestProject project;
    // Two parameters that together name one folder, "sub dir".
    project.compiler(QStringLiteral("cd"), {QStringLiteral("sub"), QStringLiteral("dir")});
    // "$$" stands for a single dollar sign, so the last text is printed as "${#p}" and is not
    // taken for a reference.
    project.compiler(child(), {QStringLiteral("append"), QStringLiteral("one.txt"), nasty,
                               QStringLiteral("print"), QStringLiteral("${V}\n"),
                               QStringLiteral("print"), QStringLiteral("$${#p}\n")});
    // No variable of this name exists in the project; the run and the script have to treat the
    // reference alike.
    project.compiler(child(), {QStringLiteral("append"), QStringLiteral("two.txt"),
                               QStringLiteral("${EMPTY}"), QStringLiteral("stdin")});
    // More script than sh reads at once: a step that read the script's input
    // would take these lines away from sh.
    for (int k = 0; k < 200; ++k)
        project.compiler(
            child(), {QStringLiteral("append"), QStringLiteral("many.txt"), QStringLiteral(".")});
    // This folder does not exist, so the first failure comes here. With --fail-fast both must end
    // at this point; without it both go on in the folder they were in.
    project.compiler(QStringLiteral("cd"), {QStringLiteral("missing")});
    // Mixed case and "..": from "sub dir" back to the root of the tree.
    project.compiler(QStringLiteral("Cd"), {QStringLiteral("..")});
    project.compiler(child(), {QStringLiteral("cwd"), QStringLiteral("append"),
                               QStringLiteral("three.txt"), QStringLiteral("x")});
    // In a shell "cd -" would return to the previous folder. Here it has to enter the folder named
    // "-", which is created in both trees.
    project.compiler(QStringLiteral("cd"), {QStringLiteral("-")});
    project.compiler(child(), {QStringLiteral("append"), QStringLiteral("four.txt"),
                               QStringLiteral("y"), QStringLiteral("exit"), QStringLiteral("7")});
    project.compiler(child(),
                     {QStringLiteral("append"), QStringLiteral("five.txt"), QStringLiteral("z")});
    // The value looks like a command substitution; the script has to print it and must not execute
    // it.
    project.variable(QStringLiteral("V"), {QStringLiteral("v=$(echo no)")});
    const QString file = save(project);
    QStringList options;
    if (failFast)
        options << QStringLiteral("--fail-fast");

    const QString byRun = path(QStringLiteral("by-run"));
    const QString byScript = path(QStringLiteral("by-script"));
    // Both trees begin alike, so every later difference comes from the steps.
    for (const QString &root : {byRun, byScript}) {
        QVERIFY(QDir().mkpath(root + QStringLiteral("/sub dir")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/-")));
    }
    const RunnerResult ran = run(QStringList(options) << file, byRun);
    // Written in a third folder: the script has to work from wherever sh starts it, not from where
    // it was made. Writing it succeeds even though running the project fails.
    const RunnerResult script =
        run(QStringList(options) << QStringLiteral("--dry-run") << file, m_dir->path());
    QCOMPARE(script.exitCode, 0);
    const RunnerResult shell = runShell(script.output, byScript);

    // Checks one file against its known content first. Two trees that were wrong in the same way
    // would pass the comparison below.
    QVERIFY(treeOf(byRun).contains(QStringLiteral("sub dir/one.txt: ") +
                                   QString::fromUtf8(nasty.toUtf8().toHex())));
    QCOMPARE(treeOf(byScript), treeOf(byRun));
    // One dot from each of the 200 steps; fewer would mean that part of the script was lost to a
    // step.
    QCOMPARE(readFile(byRun + QStringLiteral("/sub dir/many.txt")), QByteArray(200, '.'));
    QCOMPARE(QFile::exists(byRun + QStringLiteral("/-/five.txt")), !failFast);
    // The step output: the folders differ by their roots only.
    QByteArray runOutput = stepOutputs(ran.output);
    // The helper's report of its folder contains the root, which differs between the two, so both
    // are replaced by the same word.
    runOutput.replace(byRun.toUtf8(), "ROOT");
    QByteArray shellOutput = shell.output;
    shellOutput.replace(byScript.toUtf8(), "ROOT");
    QCOMPARE(shellOutput, runOutput);
    // The substitution and the escaped reference both came through literally.
    QVERIFY2(runOutput.contains("v=$(echo no)\n${#p}\n"), runOutput.constData());
    // Both end with 1; the code 7 of a single step is not handed on by either.
    QCOMPARE(shell.exitCode, ran.exitCode);
    QCOMPARE(ran.exitCode, 1);
}

void TestKestruneRun::dryRunRunsProgramsNotShellWords()
{
    // Words that sh would take as a keyword, a builtin or an assignment are
    // programs in a run; the script looks them up in PATH as well.
    const QString bin = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    for (const QString &name :
         {QStringLiteral("if"), QStringLiteral("echo"), QStringLiteral("a=b")}) {
        const QString program = bin + u'/' + name;
        // Each program prints the path by which it was called, so the output tells whether it was
        // the file in this folder or something built into sh.
        QVERIFY(writeFile(program, "#!/bin/sh\nprintf 'program %s\\n' \"$0\"\n"));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    }
    TestProject project;
    project.compiler(QStringLiteral("if"));
    project.compiler(QStringLiteral("echo"), {QStringLiteral("x")});
    project.compiler(QStringLiteral("a=b"));
    const RunnerResult script = run({QStringLiteral("--dry-run"), save(project)});
    QCOMPARE(script.exitCode, 0);

    // Started by hand because the PATH has to be changed for the shell alone, with the folder of
    // the test programs in front.
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    shell.setProcessEnvironment(environment);
    // Without arguments sh reads the script from its standard input.
    shell.start(QStringLiteral("/bin/sh"), {});
    shell.write(script.output);
    // The end of the input tells sh that the script is complete; without it the shell would wait
    // for more.
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.exitCode(), 0);
    const QByteArray expected = "program " + bin.toUtf8() + "/if\nprogram " + bin.toUtf8() +
                                "/echo\nprogram " + bin.toUtf8() + "/a=b\n";
    QCOMPARE(shell.readAllStandardOutput(), expected);
}

void TestKestruneRun::signalStopsTheRun_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    // Closing the terminal; the step's own process group never gets it.
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
}

// The output of a running step arrives while it runs; the signal ends the
// step's whole process group and the run, and nothing of it is left.
void TestKestruneRun::signalStopsTheRun()
{
    QFETCH(int, signalNumber);
    TestProject project;
    // The chain is three processes that each print their id, so the test can follow descendants of
    // the step and not only the step itself.
    project.compiler(child(),
                     {QStringLiteral("print"), QStringLiteral("started\n"), QStringLiteral("chain"),
                      QStringLiteral("3"), QStringLiteral("600000")});
    // Would leave a file behind if the run went on after the signal.
    project.compiler(
        child(), {QStringLiteral("append"), QStringLiteral("after.txt"), QStringLiteral("ran")});
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.start(runner(), {save(project)});
    QVERIFY(process.waitForStarted());
    QByteArray output;
    // Waits for all three ids. Reading removes the bytes from the process, so they are gathered in
    // output.
    QTRY_VERIFY_WITH_TIMEOUT((output += process.readAllStandardOutput()).count("chain-pid=") == 3,
                             30000);
    QVERIFY(output.contains("started\n"));
    // The step still runs although its output has already arrived, so the runner did not hold it
    // back until the end.
    QCOMPARE(process.state(), QProcess::Running);
    const QList<qint64> pids = ProcessProbe::pidsAfter(output, QStringLiteral("chain-pid"));
    QCOMPARE(pids.size(), 3);

    ::kill(pid_t(process.processId()), signalNumber);
    QVERIFY(process.waitForFinished(30000));
    output += process.readAllStandardOutput();
    // The runner handles the signal and exits by itself; it does not die from it.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // 128 and the number of the signal, as shells report it: 130 for SIGINT (2), 143 for SIGTERM
    // (15).
    QCOMPARE(process.exitCode(), 128 + signalNumber);
    // The step ends by SIGTERM whatever signal the runner received, while the banner names the one
    // received. A stopped step counts as failed.
    const QByteArray end =
        "# ended by signal 15 (Terminated) after T s\n" +
        banner("Run stopped", "stopped by signal " + QByteArray::number(signalNumber) + " (" +
                                  ::strsignal(signalNumber) + ')') +
        "# run ended after T s: 1 step ran, 1 failed\n";
    QVERIFY2(maskDurations(output).endsWith(end), output.constData());
    QVERIFY(!QFile::exists(path(QStringLiteral("after.txt"))));
    // The ids were taken while the processes ran. They may need a moment to disappear, so each one
    // is waited for.
    for (qint64 pid : pids)
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessProbe::isAlive(pid), 10000);
}

void TestKestruneRun::stopKillsWhatIgnoresTerm_data()
{
    QTest::addColumn<QStringList>("commands");
    // The word in front of the ids of the processes that have to be gone at the end.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("ending");
    // The step's output stays open until the SIGKILL.
    QTest::newRow("holding the output")
        << QStringList{"ignore-term", "chain", "2", "600000"} << "chain-pid"
        << QByteArray("# ended by signal 9 (Killed) after T s\n");
    // The step ends with its child at once; the member that closed the
    // output goes on until the runner kills it before it exits itself.
    QTest::newRow("output closed")
        << QStringList{"quiet", "600000", "print", "chain-pid=0\n", "sleep", "600000"}
        << "quiet-pid" << QByteArray("# ended by signal 15 (Terminated) after T s\n");
}

void TestKestruneRun::stopKillsWhatIgnoresTerm()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, label);
    QFETCH(QByteArray, ending);
    TestProject project;
    project.compiler(child(), commands);
    QProcess process;
    // A short grace time: what matters is that the SIGKILL follows it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Given in milliseconds and read by the runner from its environment, so it is set for this
    // process only.
    environment.insert(QStringLiteral("KESTRUNE_STOP_GRACE_MS"), QStringLiteral("150"));
    process.setProcessEnvironment(environment);
    process.start(runner(), {save(project)});
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT(
        (output += process.readAllStandardOutput()).contains(QByteArray(label.toUtf8() + '=')) &&
            output.contains("chain-pid="),
        30000);
    // Taken before the signal is sent, while the processes are known to be running.
    const QList<qint64> pids = ProcessProbe::pidsAfter(output, label);
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(30000));
    output += process.readAllStandardOutput();
    // 128 and 2 for SIGINT; that the step had to be killed does not change the runner's status.
    QCOMPARE(process.exitCode(), 130);
    QVERIFY2(maskDurations(output).contains(ending), output.constData());
    // Gone when the runner has ended, not later.
    for (qint64 pid : pids)
        QVERIFY2(!ProcessProbe::isAlive(pid), qPrintable(QString::number(pid)));
}

// Each row gives the redirection in the shell's notation, the exact text on standard error and the
// content of the file with the exit status.
void TestKestruneRun::closedOutputLetsTheRunGoOn_data()
{
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<QByteArray>("status");
    // Output that cannot be written, but not because its reader has gone:
    // the run goes on, and its status says that its transcript was lost.
    QTest::newRow("device full") << QStringLiteral(">/dev/full")
                                 << QByteArray("kestrune-run: cannot write the output (No space "
                                               "left on device); the run goes on without it\n")
                                 << QByteArray("1\n");
    // A closed standard output must not become a descriptor of the runner's
    // own, which its output would then reach.
    QTest::newRow("output closed") << QStringLiteral(">&-") << QByteArray() << QByteArray("0\n");
}

void TestKestruneRun::closedOutputLetsTheRunGoOn()
{
    QFETCH(QString, redirection);
    QFETCH(QByteArray, errors);
    QFETCH(QByteArray, status);
    TestProject project;
    // A million bytes, so that the step writes far more than a pipe holds and would get stuck if
    // the runner stopped reading from it.
    project.compiler(child(), {QStringLiteral("bytes"), QStringLiteral("1000000")});
    // The file it leaves proves that the run went on after its output was lost.
    project.compiler(
        child(), {QStringLiteral("append"), QStringLiteral("after.txt"), QStringLiteral("ran")});
    const QString file = save(project);
    QProcess shell;
    shell.setWorkingDirectory(m_dir->path());
    // Inside the -c script "$0" is the runner and "$1" the project, so neither path needs quoting.
    // A redirection starting with ">" goes to the runner itself, one starting with "|" behind the
    // whole group. The status goes to a file, as standard output may be unusable.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("{ \"$0\" \"$1\" %1; echo $? >status.txt; } %2")
                     .arg(redirection.startsWith(u'>') ? redirection : QString(),
                          redirection.startsWith(u'|') ? redirection : QString()),
                 runner(), file});
    QVERIFY(shell.waitForFinished(60000));
    // With the full device the status is 1 although both steps succeed, because the transcript is
    // incomplete.
    QCOMPARE(readFile(path(QStringLiteral("status.txt"))), status);
    QCOMPARE(readFile(path(QStringLiteral("after.txt"))), QByteArray("ran"));
    QCOMPARE(shell.readAllStandardError(), errors);
}

void TestKestruneRun::brokenPipeStopsTheRun_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("writerStarted"); // the reader takes some of the step's output
    // The reader never reads, so the pipe may break before the step has even started; the test
    // then asks for no process id.
    QTest::newRow("reader gone at once") << QStringLiteral("true") << false;
    QTest::newRow("head -c") << QStringLiteral("head -c 100000 >/dev/null") << true;
}

// `kestrune-run p.kst | head` with a step that writes forever: the run ends
// as a pipeline's producer would, with the step's process group, and says
// nothing about it.
void TestKestruneRun::brokenPipeStopsTheRun()
{
    QFETCH(QString, reader);
    QFETCH(bool, writerStarted);
    TestProject project;
    // The shell writes down its id and is then replaced by "yes", which keeps that id. The file
    // therefore names the process that writes without end.
    project.compiler(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"), QStringLiteral("echo $$ >writer.pid; exec yes")});
    project.compiler(
        child(), {QStringLiteral("append"), QStringLiteral("after.txt"), QStringLiteral("ran")});
    const QString file = save(project);
    QProcess shell;
    shell.setWorkingDirectory(m_dir->path());
    // The status is taken inside the braces, because after the pipeline "$?" would be that of the
    // reader.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("{ \"$0\" \"$1\"; echo $? >status.txt; } | ") + reader, runner(),
                 file});
    QVERIFY(shell.waitForFinished(60000));
    // 128 and 13, the number of SIGPIPE.
    QCOMPARE(readFile(path(QStringLiteral("status.txt"))), QByteArray("141\n"));
    QVERIFY(!QFile::exists(path(QStringLiteral("after.txt"))));
    QCOMPARE(shell.readAllStandardError(), QByteArray());
    // If the step never started there is no such file, and "<missing>" turns into 0 as a number,
    // which skips the last check.
    const QByteArray writer = readFile(path(QStringLiteral("writer.pid"))).trimmed();
    if (writerStarted)
        QVERIFY(writer.toLongLong() > 0);
    // Gone when the runner has ended, not later.
    if (writer.toLongLong() > 0)
        QVERIFY2(!ProcessProbe::isAlive(writer.toLongLong()), writer.constData());
}

void TestKestruneRun::brokenPipeEndsListingAndScript_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--list") << QStringLiteral("--list");
    QTest::newRow("--dry-run") << QStringLiteral("--dry-run");
    QTest::newRow("--help") << QStringLiteral("--help");
}

// Standard output is a pipe whose reader has gone before the first write.
void TestKestruneRun::brokenPipeEndsListingAndScript()
{
    QFETCH(QString, option);
    TestProject project;
    project.compiler(QStringLiteral("gcc"), {QStringLiteral("-c")});
    int ends[2];
    // Close-on-exec keeps the child from inheriting the two ends under their own numbers. The copy
    // made by dup2 does not have the flag, so it stays open as standard output.
    QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    const int writeEnd = ends[1];
    QProcess process;
    // Runs in the child between fork and exec, where only calls such as dup2 are allowed. It
    // replaces the standard output that QProcess has set up by the broken pipe.
    process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
    // The three options write their text without running a step, so here it is the runner's own
    // first write that fails.
    process.start(runner(), {option, save(project)});
    ::close(writeEnd);
    QVERIFY(process.waitForFinished(60000));
    // The runner leaves with the status 141 by itself; it is not ended by SIGPIPE.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 141);
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

// Only the program under test is started, so no graphical application object is needed.
QTEST_GUILESS_MAIN(TestKestruneRun)
#include "test_kestrunerun.moc"
