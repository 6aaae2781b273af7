// kestrune-run's reports on diagnostics: --problems, --annotations=github,
// --junit and --diagnose, on runs of the real gcc.
#include "cli/githubannotations.h"
#include "core/diagnostics/diagnostic.h"
#include "runnerprocess.h"
#include "testproject.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace RunnerProcess;

namespace {

const QByteArray BadC = "int f(void) { return y; }\n";

// Makes the folders above `path` first, since opening a file does not create them, and truncates a
// file that exists. False when the file cannot be opened or takes fewer bytes than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A project: cd sub, gcc -c bad.c (fails in sub/bad.c), then the test child
// printing `lastOutput`.
QString failingProject(const QString &root, const QByteArray &lastOutput = "done\n")
{
    // The steps depend on each other: "cd sub" moves the ones after it, so gcc names its source as
    // plain "bad.c" and the reports have to put the folder back. The failure of gcc does not end
    // the run; the last step still prints.
    TestProject project;
    project.compiler(QStringLiteral("cd"), {QStringLiteral("sub")});
    project.compiler(QStringLiteral("gcc"), {QStringLiteral("-c"), QStringLiteral("bad.c")});
    project.compiler(RunnerProcess::child(),
                     {QStringLiteral("print"), QString::fromUtf8(lastOutput)});
    const QString path = root + QStringLiteral("/ci.kst");
    // An empty name tells the caller that a file could not be written; check it before running the
    // project.
    if (!writeFile(root + QStringLiteral("/sub/bad.c"), BadC) || !project.save(path))
        return QString();
    return path;
}

// Reads one JSON object per line. A single line that is not an object makes the whole result
// empty, so a caller's check of the size also catches stray text among the diagnostics.
QList<QJsonObject> jsonLines(const QByteArray &output)
{
    QList<QJsonObject> objects;
    // The newline that ends the output leaves an empty piece behind it, which is no object and is
    // skipped.
    for (const QByteArray &line : output.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return {};
        objects.append(document.object());
    }
    return objects;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase(). A slot
// named like a test plus "_data" fills the table for that test, which then runs once per row. The
// tests that write files each use a temporary folder of their own, so they do not depend on one
// another; the locale set in initTestCase() is the one thing they share.
class TestCiReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void problemsAfterACdStepResolveInItsFolder();
    void annotationsEscapeDataAndProperties_data();
    void annotationsEscapeDataAndProperties();
    void annotationsOfARun();
    void junitReportIsWellFormedWithRightCounts();
    void junitNamesEveryCaseOnce();
    void junitRefusesAPathThatIsNoReport_data();
    void junitRefusesAPathThatIsNoReport();
    void junitReportThatCannotBeWrittenKeepsTheOldOne();
    void diagnoseReadsASavedLog();
    void diagnoseReadsStandardInput();
    void diagnoseRefusesWhatItCannotRead();
    void diagnoseWithAnnotationsGivesThemInstead();
    void diagnoseExitsOneWhenItFoundAnError_data();
    void diagnoseExitsOneWhenItFoundAnError();
    void diagnosePrintsEachDiagnosticOnceComplete();
    void diagnoseFollowsTheCMakeStepsSourceFolder();
    void patternsOfTheUsersOwnAreReadFirst();
    void anInvalidPatternIsRefusedWithItsError();
};

void TestCiReports::initTestCase()
{
    // When initTestCase() fails, Qt Test runs none of the tests, so a missing program shows as one
    // failure here and not as one in each test.
    QVERIFY(QFile::exists(RunnerProcess::runner()));
    // gcc quotes with ASCII then; the steps inherit it through kestrune-run.
    qputenv("LC_ALL", "C");
}

void TestCiReports::problemsAfterACdStepResolveInItsFolder()
{
    QTemporaryDir root;
    const QString project = failingProject(root.path());
    QVERIFY(!project.isEmpty());
    const RunnerResult result = run({QStringLiteral("--problems"), project}, root.path());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    // The program resolves "bad.c" against the folder the "cd" step moved to, and prints it
    // absolute: <root>/sub/bad.c. Without following the step it would name <root>/bad.c, which
    // does not exist.
    const QByteArray expected =
        QFile::encodeName(root.path()) +
        "/sub/bad.c:1:22: error: 'y' undeclared (first use in this function)\n";
    // The check is on the start, not on the content: nothing may come before the first diagnostic
    // on standard error.
    QVERIFY2(result.errors.startsWith(expected), result.errors.constData());
    QVERIFY2(
        result.errors.contains(QByteArray(QFile::encodeName(root.path()) +
                                          "/sub/bad.c:1:22: note: each undeclared identifier")),
        result.errors.constData());
    // The run's own output is untouched.
    QVERIFY(result.output.contains("# | gcc -c bad.c\n"));
}

// One input and its two escaped forms: `data` for the message after "::", `property` for a value
// such as file=. Both escape the percent sign, CR and LF; a property also escapes the colon and
// the comma, which separate properties from each other and from the message.
void TestCiReports::annotationsEscapeDataAndProperties_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("property");
    QTest::newRow("plain") << "a b"
                           << "a b"
                           << "a b";
    // Text that already looks like an escape must come back as typed, so its percent sign becomes
    // %25: "50%0A" gives "50%250A", which decodes to "50%0A" and not to a line end.
    QTest::newRow("percent first") << "50%0A"
                                   << "50%250A"
                                   << "50%250A";
    // Guards the order of the replacements as well: with the percent sign replaced last, the "%0D"
    // made from CR would turn into "%250D".
    QTest::newRow("line ends") << "a\r\nb"
                               << "a%0D%0Ab"
                               << "a%0D%0Ab";
    QTest::newRow("colon and comma") << "C:x,y"
                                     << "C:x,y"
                                     << "C%3Ax%2Cy";
    QTest::newRow("everything") << "%:,\n\r"
                                << "%25:,%0A%0D"
                                << "%25%3A%2C%0A%0D";
}

void TestCiReports::annotationsEscapeDataAndProperties()
{
    QFETCH(QString, text);
    QFETCH(QString, data);
    QFETCH(QString, property);
    QCOMPARE(GithubAnnotations::escapeData(text), data);
    QCOMPARE(GithubAnnotations::escapeProperty(text), property);
    Diagnostic d;
    // The same text goes into the path and into the message, so one command shows that each place
    // gets its own escape. For "C:x,y" the file is "/w/C%3Ax%2Cy" while the message stays "C:x,y".
    // The slashes are left alone.
    d.path = QStringLiteral("/w/") + text;
    d.line = 3;
    d.column = 4;
    d.severity = Diagnostic::Severity::Warning;
    d.message = text;
    QCOMPARE(GithubAnnotations::command(d), QStringLiteral("::warning file=/w/") + property +
                                                QStringLiteral(",line=3,col=4::") + data + u'\n');
}

void TestCiReports::annotationsOfARun()
{
    QTemporaryDir root;
    // The last step prints a message whose file has a comma and whose text
    // has a percent sign (a carriage return never reaches a message: the
    // line shows what follows it; the escapes of CR and LF are tested above).
    const QString project = failingProject(root.path(), "odd,name.c:7: warning: 100% done\n");
    QVERIFY(!project.isEmpty());
    const RunnerResult result = run({QStringLiteral("--annotations=github"), project}, root.path());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    const QByteArray folder = QFile::encodeName(root.path());
    // Each expected command is searched for with a newline before it, because GitHub recognises a
    // command only at the start of a line.
    const QByteArray first = "::error file=" + folder + "/sub/bad.c,line=1,col=22::'y' undeclared";
    QVERIFY2(result.output.contains(QByteArray("\n" + first)), result.output.constData());
    // gcc's "note" has no command of that name; it is given as a notice.
    QVERIFY2(result.output.contains(
                 QByteArray("\n::notice file=" + folder + "/sub/bad.c,line=1,col=22::each")),
             result.output.constData());
    // The printed line has no column, so the command has no col property at all. The file is
    // placed in sub, since the "cd" step also holds for the child, and its comma becomes %2C so
    // that it does not end the file value.
    QVERIFY2(result.output.contains(QByteArray("\n::warning file=" + folder +
                                               "/sub/odd%2Cname.c,line=7::100%25 done\n")),
             result.output.constData());
    // Annotations come after the run's output.
    QVERIFY(result.output.indexOf("::error") > result.output.lastIndexOf("# exit code"));
}

void TestCiReports::junitReportIsWellFormedWithRightCounts()
{
    QTemporaryDir root;
    // The text is part of the step's command line and so of its case name. It holds markup
    // characters, quotes, terminal colour sequences and the byte 1, which XML 1.0 does not allow
    // even as a character reference; copied as it is, it would make the report unreadable.
    const QString project = failingProject(root.path(), "<&> \"quoted\" \x1b[31mred\x1b[m \x01\n");
    QVERIFY(!project.isEmpty());
    const QString report = root.path() + QStringLiteral("/report.xml");
    const RunnerResult result = run({QStringLiteral("--junit"), report, project}, root.path());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList names;
    QStringList failures;
    QString failureText;
    int suites = 0;
    // The loop ends at the end of the document or at the first error; hasError() after it tells
    // the two apart. A report cut short would otherwise only show as missing cases.
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"testsuite") {
            ++suites;
            // The suite is named after the project file, ci.kst, without its suffix. The "cd" step
            // counts as a test too, which makes three.
            QCOMPARE(xml.attributes().value(QLatin1String("name")), u"ci");
            QCOMPARE(xml.attributes().value(QLatin1String("tests")), u"3");
            QCOMPARE(xml.attributes().value(QLatin1String("failures")), u"1");
        } else if (xml.name() == u"testcase") {
            names.append(xml.attributes().value(QLatin1String("name")).toString());
            QVERIFY(xml.attributes().hasAttribute(QLatin1String("time")));
        } else if (xml.name() == u"failure") {
            // A failure element lies inside its testcase, so the last name read is the step that
            // failed.
            failures.append(names.constLast());
            QCOMPARE(xml.attributes().value(QLatin1String("message")), u"exit code 1");
            // Reads on to the end tag of the failure and leaves the reader there, so the loop goes
            // on with what follows it. The attributes have to be read before this call.
            failureText = xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(suites, 1);
    QCOMPARE(names.size(), 3);
    QCOMPARE(names.at(0), QStringLiteral("cd sub"));
    QCOMPARE(names.at(1), QStringLiteral("gcc -c bad.c"));
    QCOMPARE(failures, QStringList{QStringLiteral("gcc -c bad.c")});
    QVERIFY2(failureText.contains(root.path() +
                                  QStringLiteral("/sub/bad.c:1:22: error: 'y' undeclared")),
             qPrintable(failureText));
    // The tail of the output follows the diagnostics.
    QVERIFY(
        failureText.contains(QStringLiteral("Last lines of the output:\nbad.c: In function 'f':")));
}

// Two steps with the same command line are two cases of their own.
void TestCiReports::junitNamesEveryCaseOnce()
{
    QTemporaryDir root;
    TestProject project;
    // The two equal steps are told apart by their place in the project, "(step 1)" and "(step 2)".
    // The third has a command line of its own and keeps it without a number.
    for (int k = 0; k < 2; ++k)
        project.compiler(RunnerProcess::child(), {QStringLiteral("print"), QStringLiteral("x")});
    project.compiler(RunnerProcess::child(), {QStringLiteral("print"), QStringLiteral("y")});
    const QString file = root.filePath(QStringLiteral("same.kst"));
    QVERIFY(project.save(file));
    const QString report = root.filePath(QStringLiteral("report.xml"));
    const RunnerResult result = run({QStringLiteral("--junit"), report, file}, root.path());
    QCOMPARE(result.exitCode, 0);
    QFile xmlFile(report);
    QVERIFY(xmlFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&xmlFile);
    QStringList names;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == u"testcase")
            names.append(xml.attributes().value(QLatin1String("name")).toString());
    }
    const QString line = RunnerProcess::child() + QStringLiteral(" print ");
    // The order of the names is compared too: cases stand in the report in the order of the steps.
    QCOMPARE(names, (QStringList{line + QStringLiteral("x (step 1)"),
                                 line + QStringLiteral("x (step 2)"), line + QStringLiteral("y")}));
}

// Each row is a report path that would destroy or mix with something else if it were opened for
// writing. The reason is compared word for word in the test.
void TestCiReports::junitRefusesAPathThatIsNoReport_data()
{
    QTest::addColumn<QString>("report"); // "@project": the project file itself
    QTest::addColumn<QString>("shell");  // how the output is redirected
    QTest::addColumn<QString>("reason");
    QTest::newRow("the project") << "@project"
                                 << ""
                                 << "that is the project file";
    // /dev/stdout leads to log.txt here, a regular file, so a check for the kind of file alone
    // would accept it. It has to be recognised as the file the output already goes to.
    QTest::newRow("standard output into the log") << "/dev/stdout"
                                                  << ">log.txt"
                                                  << "that is where the output goes";
    // The same path as in the row above, but now standard output is a pipe, and the reason given
    // is a different one.
    QTest::newRow("a pipe") << "/dev/stdout"
                            << "| cat >/dev/null"
                            << "not a regular file; the report needs a file of its own";
    QTest::newRow("a folder") << "."
                              << ""
                              << "not a regular file; the report needs a file of its own";
}

void TestCiReports::junitRefusesAPathThatIsNoReport()
{
    QFETCH(QString, report);
    QFETCH(QString, shell);
    QFETCH(QString, reason);
    QTemporaryDir root;
    TestProject project;
    // The step leaves ran.txt behind when it is started, so the absence of that file proves that
    // the refusal came before the first step.
    project.compiler(RunnerProcess::child(),
                     {QStringLiteral("append"), QStringLiteral("ran.txt"), QStringLiteral("x")});
    const QString file = root.filePath(QStringLiteral("p.kst"));
    QVERIFY(project.save(file));
    QByteArray before;
    {
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        before = saved.readAll();
    }
    // The name of the project file is known only now that the temporary folder exists, so the
    // table uses a placeholder.
    if (report == QLatin1String("@project"))
        report = file;
    QVERIFY(writeFile(root.filePath(QStringLiteral("log.txt")), "earlier log\n"));
    QProcess sh;
    sh.setWorkingDirectory(root.path());
    // After -c, sh takes the next arguments as $0, $1 and $2, which spares quoting the paths in
    // the script. The status is written to a file inside the braces: in the row with the pipe, sh
    // itself would return the status of cat.
    sh.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"),
              QStringLiteral("{ \"$0\" --junit \"$1\" \"$2\"; echo $? >status; } %1").arg(shell),
              runner(), report, file});
    QVERIFY(sh.waitForFinished(60000));
    const QByteArray errors = sh.readAllStandardError();
    // The whole of standard error is compared, so the refusal is this one line and nothing else.
    QCOMPARE(QString::fromUtf8(errors), QStringLiteral("kestrune-run: --junit ") + report +
                                            QStringLiteral(": ") + reason + u'\n');
    QFile status(root.filePath(QStringLiteral("status")));
    QVERIFY(status.open(QIODevice::ReadOnly));
    QCOMPARE(status.readAll(), QByteArray("2\n"));
    // Nothing ran, nothing was overwritten.
    QVERIFY(!QFile::exists(root.filePath(QStringLiteral("ran.txt"))));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), before);
    // The shell empties log.txt when it sets up the redirection, before the program starts. The
    // earlier text is therefore gone in any case; an empty file shows that the program added
    // nothing to it.
    if (shell.startsWith(u'>')) {
        QFile log(root.filePath(QStringLiteral("log.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray());
    }
}

// A report larger than the file size limit fails as on a full disk: the
// older report stays whole, standard error says why, and the status is 1.
void TestCiReports::junitReportThatCannotBeWrittenKeepsTheOldOne()
{
    QTemporaryDir root;
    TestProject project;
    // Forty cases make the report large enough to pass the limit set below, while each step stays
    // trivial.
    for (int k = 0; k < 40; ++k)
        project.compiler(RunnerProcess::child(),
                         {QStringLiteral("print"), QStringLiteral("step %1").arg(k)});
    const QString file = root.filePath(QStringLiteral("p.kst"));
    QVERIFY(project.save(file));
    const QString report = root.filePath(QStringLiteral("report.xml"));
    const QByteArray older = "<older report/>\n";
    QVERIFY(writeFile(report, older));
    // ulimit -f counts blocks of 512 bytes in dash, 1024 in bash; either is
    // far below the report's size. SIGXFSZ ignored: the write fails with
    // EFBIG instead of ending the program.
    QProcess sh;
    sh.setWorkingDirectory(root.path());
    // An ignored signal stays ignored in the programs sh starts, and the limit is inherited as
    // well. Output goes to /dev/null, which the limit on file sizes does not touch, so the report
    // is what fails.
    sh.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"),
              QStringLiteral("trap '' XFSZ; ulimit -f 2; \"$0\" --junit \"$1\" \"$2\" >/dev/null"),
              runner(), report, file});
    QVERIFY(sh.waitForFinished(60000));
    // A normal exit with status 1 shows that the program handled the failed write itself; death by
    // the signal would give another status.
    QCOMPARE(sh.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sh.exitCode(), 1);
    const QString errors = QString::fromUtf8(sh.readAllStandardError());
    QVERIFY2(errors.startsWith(QStringLiteral("kestrune-run: cannot write the JUnit report ") +
                               report + QStringLiteral(": ")),
             qPrintable(errors));
    QFile kept(report);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), older);
    // Hidden files are listed too, so a partly written temporary file left beside the report would
    // be found here.
    QCOMPARE(QDir(root.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("p.kst"), QStringLiteral("report.xml")}));
}

void TestCiReports::diagnoseReadsASavedLog()
{
    QTemporaryDir root;
    const QString project = failingProject(root.path());
    QVERIFY(!project.isEmpty());
    const RunnerResult ran = run({project}, root.path());
    QVERIFY(ran.finished);
    const QString log = root.path() + QStringLiteral("/run.log");
    // Only standard output is saved, as a shell redirection would do. It holds the frames that
    // name each step, and these let --diagnose follow the "cd".
    QVERIFY(writeFile(log, ran.output));
    // Read from elsewhere: the log's "cd sub" moves from --directory.
    const RunnerResult result =
        run({QStringLiteral("--diagnose"), log, QStringLiteral("--directory"), root.path()},
            QDir::tempPath());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1); // it found an error
    const QList<QJsonObject> objects = jsonLines(result.output);
    // The error and its note, in the order gcc printed them. The other lines of the log, such as
    // "In function 'f':", give no object.
    QCOMPARE(objects.size(), 2);
    const QJsonObject error = objects.at(0);
    QCOMPARE(error.value(u"file").toString(), root.path() + QStringLiteral("/sub/bad.c"));
    QCOMPARE(error.value(u"line").toInt(), 1);
    QCOMPARE(error.value(u"column").toInt(), 22);
    QCOMPARE(error.value(u"severity").toString(), QStringLiteral("error"));
    QCOMPARE(error.value(u"message").toString(),
             QStringLiteral("'y' undeclared (first use in this function)"));
    QCOMPARE(objects.at(1).value(u"severity").toString(), QStringLiteral("note"));
    // An object has the five keys read in these tests and no others: file, line, column, severity
    // and message.
    QCOMPARE(objects.at(0).keys().size(), 5);
}

void TestCiReports::diagnoseReadsStandardInput()
{
    QProcess process;
    process.setWorkingDirectory(QDir::tempPath());
    process.start(RunnerProcess::runner(), {QStringLiteral("--diagnose"), QStringLiteral("-"),
                                            QStringLiteral("--directory"), QStringLiteral("/src")});
    QVERIFY(process.waitForStarted());
    // The first line names no file at all, the second has a line but no column. The second message
    // is "quoted\" with both quotes, so the quotes and the backslash must be escaped to keep the
    // JSON readable.
    process.write("collect2: error: ld returned 1 exit status\nx.c:3: warning: \"quoted\\\"\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 1); // collect2's line is the only word on the error
    const QList<QJsonObject> objects = jsonLines(process.readAllStandardOutput());
    QCOMPARE(objects.size(), 2);
    // isNull() is false for a key that is absent, so these checks ask for the key to be there with
    // the value null. A reader can count on the same keys in every object.
    QVERIFY(objects.at(0).value(u"file").isNull());
    QVERIFY(objects.at(0).value(u"line").isNull());
    QVERIFY(objects.at(0).value(u"column").isNull());
    QCOMPARE(objects.at(1).value(u"file").toString(), QStringLiteral("/src/x.c"));
    QCOMPARE(objects.at(1).value(u"line").toInt(), 3);
    QVERIFY(objects.at(1).value(u"column").isNull());
    QCOMPARE(objects.at(1).value(u"message").toString(), QStringLiteral("\"quoted\\\""));
}

// Status 2 means that the command line or the log was refused, which keeps it apart from 1, an
// error found in the log.
void TestCiReports::diagnoseRefusesWhatItCannotRead()
{
    const RunnerResult missing =
        run({QStringLiteral("--diagnose"), QStringLiteral("/nonexistent/log")});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY(missing.errors.startsWith("kestrune-run: cannot read /nonexistent/log: "));
    const RunnerResult withProject =
        run({QStringLiteral("--diagnose"), QStringLiteral("x.log"), QStringLiteral("p.kst")});
    QCOMPARE(withProject.exitCode, 2);
    const RunnerResult badFormat =
        run({QStringLiteral("--annotations=gitlab"), QStringLiteral("p.kst")});
    QCOMPARE(badFormat.exitCode, 2);
    QVERIFY(badFormat.errors.contains("--annotations knows only 'github'"));
}

void TestCiReports::diagnoseWithAnnotationsGivesThemInstead()
{
    QTemporaryDir root;
    const QString log = root.path() + QStringLiteral("/build.log");
    // make's "Entering directory" line sets the folder for x.c, giving /w/sub/x.c. The CMake error
    // comes after make has left it and names no file, so no folder is put on it.
    QVERIFY(writeFile(log, "make: Entering directory '/w/sub'\nx.c:3:4: warning: 50% done\n"
                           "make: Leaving directory '/w/sub'\nCMake Error: no cache\n"));
    const RunnerResult result =
        run({QStringLiteral("--diagnose"), log, QStringLiteral("--annotations=github"),
             QStringLiteral("--problems")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    // The annotations take the place of the JSON lines on standard output. A diagnostic without a
    // file has no properties, and its command shrinks to "::error::".
    QCOMPARE(result.output, QByteArray("::warning file=/w/sub/x.c,line=3,col=4::50%25 done\n"
                                       "::error::no cache\n"));
    // --problems works beside them on standard error and does not escape: "50% done" stays as it
    // is here and is "50%25 done" above.
    QCOMPARE(result.errors, QByteArray("/w/sub/x.c:3:4: warning: 50% done\nerror: no cache\n"));
}

void TestCiReports::diagnoseExitsOneWhenItFoundAnError_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("status");
    QTest::newRow("an error") << QByteArray("x.c:1:2: error: e\n") << 1;
    // The error stands between two warnings, so neither the first nor the last diagnostic alone
    // can decide the status.
    QTest::newRow("an error among warnings")
        << QByteArray("x.c:1:2: warning: w\nx.c:2:2: error: e\nx.c:3:2: warning: w\n") << 1;
    // Warnings and notes leave the status at 0, and so does a log without any diagnostic, even one
    // of no bytes.
    QTest::newRow("warnings only") << QByteArray("x.c:1:2: warning: w\nx.c:2:2: note: n\n") << 0;
    QTest::newRow("nothing") << QByteArray("all is well\n") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestCiReports::diagnoseExitsOneWhenItFoundAnError()
{
    QFETCH(QByteArray, log);
    QFETCH(int, status);
    QTemporaryDir root;
    const QString path = root.path() + QStringLiteral("/build.log");
    QVERIFY(writeFile(path, log));
    const RunnerResult result = run({QStringLiteral("--diagnose"), path}, root.path());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, status);
    const RunnerResult help = run({QStringLiteral("--help")});
    QVERIFY(help.output.contains("Exit status of --diagnose: 1 when it found an error"));
}

// A reader of a pipe sees each diagnostic while the build still runs.
void TestCiReports::diagnosePrintsEachDiagnosticOnceComplete()
{
    QProcess process;
    process.start(RunnerProcess::runner(), {QStringLiteral("--diagnose"), QStringLiteral("-"),
                                            QStringLiteral("--directory"), QStringLiteral("/src")});
    QVERIFY(process.waitForStarted());
    // The first line is whole, the second stops without its newline and the pipe stays open, like
    // a build that is still writing.
    process.write("x.c:1:2: warning: first\nx.c:2:2: warning: second");
    QByteArray output;
    // Each read removes what it returns, so the pieces are collected in `output`; otherwise a
    // later look would miss what an earlier one took. The condition is tried again until the time
    // is up.
    QTRY_VERIFY_WITH_TIMEOUT((output += process.readAllStandardOutput()).contains("first"), 10000);
    // The second may still go on: it is not printed before its line ends.
    QVERIFY(!output.contains("second"));
    process.write(" and more\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    output += process.readAllStandardOutput();
    // The two writes are joined into one message. The space after the colon is part of the output
    // format that this check fixes.
    QVERIFY(output.contains("\"message\": \"second and more\""));
    QCOMPARE(process.exitCode(), 0);
}

void TestCiReports::diagnoseFollowsTheCMakeStepsSourceFolder()
{
    QTemporaryDir root;
    QVERIFY(writeFile(root.path() + QStringLiteral("/src/cmake/Helpers.cmake"), "\n\n\n"));
    const QByteArray rule(53, '-');
    // A log written by hand in the form of a run's output: the frame holds the command, and the
    // text after it belongs to that step. The frame matters here because "-S src" in it is the
    // only place that names the source folder.
    const QByteArray log = "# /" + rule + "\n# | cmake -S src -B build\n# | [success]\n# \\" +
                           rule +
                           "\nCMake Warning at cmake/Helpers.cmake:3 (message):\n  careful\n\n\n"
                           "# exit code 0 after 0.10 s\n";
    const QString path = root.path() + QStringLiteral("/run.log");
    QVERIFY(writeFile(path, log));
    const RunnerResult result =
        run({QStringLiteral("--diagnose"), path, QStringLiteral("--directory"), root.path()});
    // A warning from CMake counts like one from gcc and leaves the status at 0.
    QCOMPARE(result.exitCode, 0);
    const QList<QJsonObject> objects = jsonLines(result.output);
    QCOMPARE(objects.size(), 1);
    // CMake names the file relative to the source folder, so the path goes from --directory
    // through src: <root>, then src, then cmake/Helpers.cmake.
    QCOMPARE(objects.at(0).value(u"file").toString(),
             root.path() + QStringLiteral("/src/cmake/Helpers.cmake"));
    // The message is the indented text below the heading, without its two leading spaces and the
    // empty lines after it.
    QCOMPARE(objects.at(0).value(u"message").toString(), QStringLiteral("careful"));
}

void TestCiReports::patternsOfTheUsersOwnAreReadFirst()
{
    QTemporaryDir root;
    const QString path = root.path() + QStringLiteral("/build.log");
    // A tool of its own ("checker"), and a gcc line the pattern claims too.
    QVERIFY(writeFile(path, "checker: lib/a.txt@7 severity=warning: odd spacing\n"
                            "x.c:1:2: error: e\n"));
    const RunnerResult result =
        run({QStringLiteral("--diagnose"), path, QStringLiteral("--directory"),
             QStringLiteral("/w"), QStringLiteral("--pattern"),
             QStringLiteral("^checker: (?<file>\\S+)@(?<line>\\d+) severity=(?<severity>\\w+): "
                            "(?<message>.*)$"),
             QStringLiteral("--pattern"), QStringLiteral("^(?<file>x\\.c):(?<line>\\d+)")});
    QVERIFY(result.finished);
    const QList<QJsonObject> objects = jsonLines(result.output);
    QCOMPARE(objects.size(), 2);
    // A relative file from a pattern is resolved against --directory, as one from gcc is.
    QCOMPARE(objects.at(0).value(u"file").toString(), QStringLiteral("/w/lib/a.txt"));
    QCOMPARE(objects.at(0).value(u"line").toInt(), 7);
    QCOMPARE(objects.at(0).value(u"severity").toString(), QStringLiteral("warning"));
    QCOMPARE(objects.at(0).value(u"message").toString(), QStringLiteral("odd spacing"));
    // The second pattern has no message group: the line is the message, and
    // without a severity group it is an error.
    QCOMPARE(objects.at(1).value(u"message").toString(), QStringLiteral("x.c:1:2: error: e"));
    // Read as a gcc line, this would have column 2 and the message "e". The null column and the
    // whole line as message show that the user's pattern came first.
    QVERIFY(objects.at(1).value(u"column").isNull());
    QCOMPARE(result.exitCode, 1);
}

void TestCiReports::anInvalidPatternIsRefusedWithItsError()
{
    // run() leaves the program's standard input open, so the pattern has to be refused before the
    // log is read; otherwise the program would wait for input until the timeout.
    const RunnerResult result = run({QStringLiteral("--diagnose"), QStringLiteral("-"),
                                     QStringLiteral("--pattern"), QStringLiteral("(?<file>[a-")});
    QCOMPARE(result.exitCode, 2);
    // The pattern is 11 characters long and its character class is never closed, so the offset
    // points to its end.
    QVERIFY2(result.errors.contains("--pattern '(?<file>[a-': missing terminating ] for "
                                    "character class at offset 11"),
             result.errors.constData());
}

// The tests need no window, so this main() creates no GUI application and runs without a display.
// The include below is needed because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestCiReports)
#include "test_cireports.moc"
