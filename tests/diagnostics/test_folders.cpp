// The folders that the names in a step's output resolve against, on the
// output of the real tools: CMake's source folder, the build folder of
// "cmake --build", the sub-makes of make -j, and bare base names that fpc
// and ld print for files below the step's folder.
#include "toolrun.h"

#include "core/diagnostics/diagnosticscanner.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs output through a new scanner as one step, in the order begin, feed, end, and reads the
// result only after the step is closed. The vector is returned by value, so it outlives the
// scanner.
std::vector<Diagnostic> scan(const QByteArray &output, const QString &directory,
                             const QString &commandLine)
{
    DiagnosticScanner scanner;
    scanner.beginStep(0, directory, commandLine);
    scanner.feed(output);
    scanner.endStep();
    return scanner.diagnostics();
}

// The diagnostic whose message starts with text, or nullptr.
const Diagnostic *find(const std::vector<Diagnostic> &found, const QString &text)
{
    // The text may stand anywhere in the message, and the first match in scan order wins. The
    // pointer leads into found, so the caller must keep that vector alive and unchanged while
    // using it; passing a temporary would leave it dangling.
    for (const Diagnostic &d : found) {
        if (d.message.contains(text))
            return &d;
    }
    return nullptr;
}

// The message() call is on the second line, which is the line number the tests expect. It sits in
// an included file because cmake names such a file relative to the source folder, not to the
// folder it runs in.
const QByteArray HelperCMake =
    "function(check_it)\n  message(WARNING \"helper speaks\")\nendfunction()\n";
// Calling check_it() makes the warning appear each time the project is configured.
const QByteArray ProjectCMake = "cmake_minimum_required(VERSION 3.13)\nproject(p C)\n"
                                "include(cmake/Helpers.cmake)\ncheck_it()\n"
                                "add_executable(app x.c)\n";
// The undeclared y makes the compiler fail, so the build prints both a compiler error and make's
// own error lines.
const QByteArray BadC = "int f(void) { return y; }\n";

} // namespace

// Most tests write a small project to a temporary folder, run the real tool there and scan what it
// printed with the same folder and command line. They skip when the tool is not installed. The
// last test feeds fixed text instead, so it needs no tool.
class TestFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cmakeMessagesResolveInTheSourceFolder_data();
    void cmakeMessagesResolveInTheSourceFolder();
    void cmakeBuildResolvesInTheBuildFolder();
    void parallelSubMakesResolveWhereTheFileIs();
    void bareBaseNamesAreFoundBelowTheStepsFolder_data();
    void bareBaseNamesAreFoundBelowTheStepsFolder();
    void severalFilesOfABaseNamePreferTheLastFolder();
};

// The rows name the same source folder in three ways: as an option with a separate value, as an
// option with the value attached, and as a path argument relative to the build folder where cmake
// then runs.
void TestFolders::cmakeMessagesResolveInTheSourceFolder_data()
{
    QTest::addColumn<QString>("runIn");   // below the temporary folder
    QTest::addColumn<QString>("command"); // as the banner shows it
    QTest::newRow("-S and -B") << ""
                               << "cmake -S src -B build";
    QTest::newRow("-S glued") << ""
                              << "cmake -Ssrc -Bbuild -G Ninja";
    QTest::newRow("path argument") << "build"
                                   << "cmake ../src";
}

void TestFolders::cmakeMessagesResolveInTheSourceFolder()
{
    QFETCH(QString, runIn);
    QFETCH(QString, command);
    if (!ToolRun::installed(QStringLiteral("cmake")))
        QSKIP("cmake is not installed");
    QTemporaryDir root;
    QVERIFY(ToolRun::writeFiles(root.path(), {{"src/CMakeLists.txt", ProjectCMake},
                                              {"src/cmake/Helpers.cmake", HelperCMake},
                                              {"src/x.c", "int main(void) { return 0; }\n"},
                                              {"build/.keep", ""}}));
    const QString directory = root.path() + (runIn.isEmpty() ? QString() : u'/' + runIn);
    // Splitting at blanks is enough because none of these commands has a quoted part. The same
    // text goes to scan(), which has only the command line and the folder to find the source
    // folder from.
    const ToolRun::Output output = ToolRun::run(directory, command.split(u' '));
    QVERIFY(output.ran);
    const auto found = scan(output.bytes, directory, command);
    const Diagnostic *warning = find(found, QStringLiteral("helper speaks"));
    QVERIFY2(warning, output.bytes.constData());
    QCOMPARE(warning->severity, Diagnostic::Severity::Warning);
    // cmake prints "cmake/Helpers.cmake", which does not exist below the folder it ran in. Only
    // joining it to src gives this path.
    QCOMPARE(warning->path, root.path() + QStringLiteral("/src/cmake/Helpers.cmake"));
    QCOMPARE(warning->line, 2);
    QVERIFY(warning->fileFound());

    // Configured again through the build folder: the cache names the source.
    const QString again = QStringLiteral("cmake ") + root.path() + QStringLiteral("/build");
    // This command names only the build folder and runs outside the project, so neither the
    // command line nor the folder leads to src directly. The build folder was filled by the first
    // run, which must therefore come before this one.
    const ToolRun::Output rerun = ToolRun::run(QDir::tempPath(), again.split(u' '));
    const auto refound = scan(rerun.bytes, QDir::tempPath(), again);
    const Diagnostic *second = find(refound, QStringLiteral("helper speaks"));
    QVERIFY2(second, rerun.bytes.constData());
    QCOMPARE(second->path, warning->path);
}

void TestFolders::cmakeBuildResolvesInTheBuildFolder()
{
    if (!ToolRun::installed(QStringLiteral("cmake")) || !ToolRun::installed(QStringLiteral("make")))
        QSKIP("cmake or make is not installed");
    QTemporaryDir root;
    QVERIFY(ToolRun::writeFiles(root.path(), {{"src/CMakeLists.txt", ProjectCMake},
                                              {"src/cmake/Helpers.cmake", HelperCMake},
                                              {"src/x.c", BadC}}));
    // The generator is fixed because the test counts the "] Error" lines that make prints; another
    // generator such as Ninja words its failures differently.
    const ToolRun::Output configured =
        ToolRun::run(root.path(), {"cmake", "-S", "src", "-B", "out", "-G", "Unix Makefiles"});
    QVERIFY(configured.ran);
    // Run from elsewhere, as a project's step would be.
    QTemporaryDir elsewhere;
    const QString command = QStringLiteral("cmake --build ") + root.path() + QStringLiteral("/out");
    const ToolRun::Output output = ToolRun::run(elsewhere.path(), command.split(u' '));
    // The compile is meant to fail, so the test asks whether cmake ran and not whether the build
    // succeeded.
    QVERIFY(output.ran);
    const auto found = scan(output.bytes, elsewhere.path(), command);
    // cmake picks the compiler CC names, so either compiler's wording.
    const Diagnostic *error = find(found, QStringLiteral("undeclared"));
    QVERIFY2(error, output.bytes.constData());
    QCOMPARE(error->path, root.path() + QStringLiteral("/src/x.c"));
    // Every make line names a Makefile of the build folder, the top make's
    // (which announces no folder) too.
    int makeLines = 0;
    // Looks only at the lines in which make reports a failed target and skips the compiler's
    // diagnostics, which belong to the source folder.
    for (const Diagnostic &d : found) {
        if (!d.message.contains(QLatin1String("] Error")))
            continue;
        ++makeLines;
        // The slash after "out" keeps a sibling folder whose name merely begins with "out" from
        // passing.
        QVERIFY2(d.path.startsWith(root.path() + QStringLiteral("/out/")), qPrintable(d.path));
        QVERIFY2(d.fileFound(), qPrintable(d.path));
    }
    // The makefiles cmake writes call make again, and each level reports the failure. Asking for
    // two lines covers a sub-make as well as its caller, and stops the loop above from passing
    // because it found nothing.
    QVERIFY2(makeLines >= 2, output.bytes.constData());
}

// With both jobs started together, a compiles after about 0.3 seconds and b after 0.6, while both
// sub-makes stay until about 1.2. Taking the folder entered last would thus put one of the two
// files in the wrong place. "|| true" keeps the first failure from ending the build before the
// second.
void TestFolders::parallelSubMakesResolveWhereTheFileIs()
{
    if (!ToolRun::installed(QStringLiteral("make")))
        QSKIP("make is not installed");
    QTemporaryDir root;
    // Both sub-makes are in their folders when either compiler speaks, so
    // one of them speaks while the other entered last.
    QVERIFY(ToolRun::writeFiles(
        root.path(),
        {{"Makefile", ".PHONY: all a b\nall: a b\na:\n\t$(MAKE) -C a\nb:\n\t$(MAKE) -C b\n"},
         {"a/Makefile", "all:\n\tsleep 0.3; gcc -c one.c || true; sleep 0.9\n"},
         {"a/one.c", "int one(void) { return y1; }\n"},
         {"b/Makefile", "all:\n\tsleep 0.6; gcc -c two.c || true; sleep 0.6\n"},
         {"b/two.c", "int two(void) { return y2; }\n"}}));
    const ToolRun::Output output = ToolRun::run(root.path(), {"make", "-j2"});
    QVERIFY(output.ran);
    const auto found = scan(output.bytes, root.path(), QStringLiteral("make -j2"));
    const Diagnostic *one = find(found, QStringLiteral("'y1' undeclared"));
    const Diagnostic *two = find(found, QStringLiteral("'y2' undeclared"));
    // Both pointers are checked before they are used, and the whole output is shown if either
    // message is absent.
    QVERIFY2(one && two, output.bytes.constData());
    QCOMPARE(one->path, root.path() + QStringLiteral("/a/one.c"));
    QCOMPARE(two->path, root.path() + QStringLiteral("/b/two.c"));
}

// The files column is a flat list in which each name is followed by its content.
void TestFolders::bareBaseNamesAreFoundBelowTheStepsFolder_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");  // part of the diagnostic's
    QTest::addColumn<QString>("expected"); // below the folder
    // -Fulib lets fpc find the unit in lib, but its message gives only calc.pas. The error is in
    // the unit and not in main.pas, so the step's folder alone does not lead to the file.
    QTest::newRow("fpc unit in a folder of its own")
        << "fpc"
        << "fpc -Fulib main.pas"
        << QStringList{"main.pas", "program main;\nuses calc;\nbegin\n  writeln(twice(2));\nend.\n",
                       "lib/calc.pas",
                       "unit calc;\ninterface\nfunction twice(x: integer): integer;\n"
                       "implementation\nfunction twice(x: integer): integer;\nbegin\n"
                       "  twice := x * nothere;\nend;\nend.\n"}
        << "Identifier not found"
        << "lib/calc.pas";
    // foo is declared but never defined, so the compile succeeds and the link fails. The complaint
    // then comes from the linker, which names the source without sub.
    QTest::newRow("ld names the source without its folder")
        << "gcc"
        << "sh -c gcc -c sub/example.c -o sub/example.o && gcc sub/example.o -o ex"
        << QStringList{"sub/example.c", "void foo(void);\nint main(void) { foo(); return 0; }\n"}
        << "undefined reference to `foo'"
        << "sub/example.c";
}

void TestFolders::bareBaseNamesAreFoundBelowTheStepsFolder()
{
    QFETCH(QString, tool);
    QFETCH(QString, command);
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    if (!ToolRun::installed(tool))
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    QTemporaryDir root;
    QMap<QString, QByteArray> sources;
    // Takes the list in pairs; the bound i + 1 keeps a name without content from being read past
    // the end.
    for (qsizetype i = 0; i + 1 < files.size(); i += 2)
        sources.insert(files.at(i), files.at(i + 1).toUtf8());
    QVERIFY(ToolRun::writeFiles(root.path(), sources));
    QStringList argv = command.split(u' ');
    // sh -c takes its script as one argument, so the words after it are joined again: "sh", "-c"
    // and then the whole "gcc ... && gcc ...". Left split, sh would run a bare gcc and treat the
    // rest as positional parameters.
    if (argv.constFirst() == QLatin1String("sh"))
        argv = QStringList{argv.at(0), argv.at(1), argv.mid(2).join(u' ')};
    const ToolRun::Output output = ToolRun::run(root.path(), argv);
    QVERIFY(output.ran);
    const auto found = scan(output.bytes, root.path(), command);
    const Diagnostic *d = find(found, message);
    QVERIFY2(d, output.bytes.constData());
    // Guards the premise of the test: if the tool printed a folder too, finding the file would
    // prove nothing about the search.
    QVERIFY2(!d->fileText.contains(u'/'), qPrintable(d->fileText)); // the tool gave a bare name
    QCOMPARE(d->path, root.path() + u'/' + expected);
    QVERIFY(d->fileFound());
    // Only one file below the folder has this name, so no alternatives are left to offer.
    QVERIFY(d->candidates.isEmpty());
}

void TestFolders::severalFilesOfABaseNamePreferTheLastFolder()
{
    QTemporaryDir root;
    QVERIFY(ToolRun::writeFiles(
        root.path(),
        {{"one/dup.c", "int a;\n"}, {"two/dup.c", "int b;\n"}, {"two/other.c", "int c;\n"}}));
    const QByteArray output = "two/other.c:1:5: warning: something\n"
                              "dup.c:(.text+0x9): undefined reference to `foo'\n"
                              "nothere.c:(.text+0x9): undefined reference to `bar'\n";
    const auto found = scan(output, root.path(), QStringLiteral("gcc"));
    const Diagnostic *dup = find(found, QStringLiteral("undefined reference to `foo'"));
    QVERIFY(dup);
    QCOMPARE(dup->path, root.path() + QStringLiteral("/two/dup.c"));
    QCOMPARE(dup->candidates, QStringList{root.path() + QStringLiteral("/one/dup.c")});
    // A name no file below has stays where the step's folder puts it.
    const Diagnostic *missing = find(found, QStringLiteral("undefined reference to `bar'"));
    QVERIFY(missing);
    QCOMPARE(missing->path, root.path() + QStringLiteral("/nothere.c"));
    QVERIFY(!missing->fileFound());
}

QTEST_GUILESS_MAIN(TestFolders)
#include "test_folders.moc"
