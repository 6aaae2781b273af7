// What the list of a run holds: one error for one mistake (the lines that
// only report on it become its notes, or notes of the step), a diagnostic
// that a later step prints again listed once with a repeat count, and
// CMake's messages with their whole first paragraph. On the output of the
// real tools where they can make it.
#include "toolrun.h"

#include "core/diagnostics/backgroundscanner.h"
#include "core/diagnostics/diagnosticscanner.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Severity = Diagnostic::Severity;

// BadC fails in the compiler, which adds a note of its own to the error. NoFooC compiles, as foo
// is declared, and fails only when it is linked.
const QByteArray BadC = "int f(void) { return y; }\n";
const QByteArray NoFooC = "void foo(void);\nint main(void) { foo(); return 0; }\n";

} // namespace

// Tests that run a real tool are skipped where it is missing; those that feed fixed text run
// everywhere.
class TestCleanList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneMistakeCountsOneError_data();
    void oneMistakeCountsOneError();
    void aConsequenceWithoutAnErrorIsTheError_data();
    void aConsequenceWithoutAnErrorIsTheError();
    void aLaterStepsRepeatIsListedOnce();
    void repeatsReachTheWindowsList();
    void cmakeKeepsTheWholeFirstParagraph();
};

// The files column is a flat list of name, content, name, content. The notes column is a lower
// bound, so a tool version that prints more lines about the same mistake still passes.
void TestCleanList::oneMistakeCountsOneError_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error"); // the start of the one error's message
    QTest::addColumn<int>("notes");     // at least: the lines that report on it

    // The two notes are gcc's remark on undeclared identifiers and make's line about the failed
    // target.
    QTest::newRow("gcc under make")
        << "make" << QStringList{"make"}
        << QStringList{"Makefile", "all:\n\tgcc -c x.c\n", "x.c", BadC} << "'y' undeclared" << 2;
    // Both the inner and the outer make report the failed target here, and neither may count as a
    // second error.
    QTest::newRow("gcc under recursive make")
        << "make" << QStringList{"make"} << QStringList{"Makefile",     "all:\n\t$(MAKE) -C sub\n",
                                                        "sub/Makefile", "all:\n\tgcc -c x.c\n",
                                                        "sub/x.c",      BadC}
        << "'y' undeclared" << 2;
    QTest::newRow("ld and collect2")
        << "gcc" << QStringList{"gcc", "main.c", "-o", "main"} << QStringList{"main.c", NoFooC}
        << "undefined reference to `foo'" << 1;
    // The tool column names the linker, since the command itself starts with clang; the test
    // checks for both programs.
    QTest::newRow("lld and clang's linker line")
        << "ld.lld" << QStringList{"clang", "-fuse-ld=lld", "main.c", "-o", "main"}
        << QStringList{"main.c", NoFooC} << "undefined symbol: foo" << 1;
    // ninja prints its FAILED line ahead of the compiler's output, so the line that reports on the
    // mistake comes before the error it belongs to.
    QTest::newRow("ninja's FAILED before the compiler's error")
        << "ninja" << QStringList{"ninja"}
        << QStringList{"build.ninja",
                       "rule cc\n  command = gcc -c $in -o $out\nbuild x.o: cc x.c\n", "x.c", BadC}
        << "'y' undeclared" << 2;
    QTest::newRow("fpc's summing up")
        << "fpc" << QStringList{"fpc", "hello.pas"}
        << QStringList{"hello.pas", "program hello;\nbegin\n  writeln(x);\nend.\n"}
        << "Identifier not found" << 2;
    // Here make's own message is the mistake itself and not a report on another one, so it has to
    // stay an error, and no note is asked for.
    QTest::newRow("make without a rule")
        << "make" << QStringList{"make", "nosuch"} << QStringList{"Makefile", "all:\n\ttrue\n"}
        << "No rule to make target 'nosuch'" << 0;
    // The inner make's message is the one error; the outer make's report on the failed sub-make
    // must not become another.
    QTest::newRow("no rule in a sub-make")
        << "make" << QStringList{"make"}
        << QStringList{"Makefile", "all:\n\t$(MAKE) -C sub nosuch\n", "sub/Makefile",
                       "all:\n\ttrue\n"}
        << "No rule to make target 'nosuch'" << 0;
}

void TestCleanList::oneMistakeCountsOneError()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, command);
    QFETCH(QStringList, files);
    QFETCH(QString, error);
    QFETCH(int, notes);
    // Both are checked because they can differ: the lld row needs ld.lld as well as clang.
    if (!ToolRun::installed(tool) || !ToolRun::installed(command.constFirst()))
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    QTemporaryDir folder;
    QMap<QString, QByteArray> sources;
    // Takes the list in pairs: four items give i = 0 and i = 2, two files in all.
    for (qsizetype i = 0; i + 1 < files.size(); i += 2)
        sources.insert(files.at(i), files.at(i + 1).toUtf8());
    QVERIFY(ToolRun::writeFiles(folder.path(), sources));
    const ToolRun::Output output = ToolRun::run(folder.path(), command);
    // The commands are meant to fail, so this asks only that the tool was run, not that it
    // succeeded.
    QVERIFY(output.ran);
    const auto found = ToolRun::diagnose(output.bytes, folder.path());
    QStringList errors;
    int notesFound = 0;
    // Warnings count neither as errors nor as notes, so they cannot upset the result.
    for (const Diagnostic &d : found) {
        if (d.severity == Severity::Error)
            errors.append(ToolRun::compact(d, folder.path()));
        else if (d.severity == Severity::Note)
            ++notesFound;
    }
    const QString shown =
        errors.join(u'\n') + QStringLiteral("\noutput:\n") + QString::fromUtf8(output.bytes);
    QVERIFY2(errors.size() == 1, qPrintable(shown));
    QVERIFY2(errors.constFirst().contains(error), qPrintable(shown));
    // The lines that reported on it are kept, as notes.
    QVERIFY2(notesFound >= notes, qPrintable(shown));
}

// Fixed output instead of real tools, for the cases where a line that normally reports on an error
// has no error before it. The expected strings are the severity's name, a space and the message.
void TestCleanList::aConsequenceWithoutAnErrorIsTheError_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("expected"); // severity and message, in order
    QTest::newRow("collect2 alone") << QByteArray("collect2: error: ld returned 1 exit status\n")
                                    << QStringList{"error ld returned 1 exit status"};
    // A warning does not explain a failure, so the error after it keeps its severity.
    QTest::newRow("after a warning an error is no consequence")
        << QByteArray("x.c:1:1: warning: w\nCMake Error: no cache\n")
        << QStringList{"warning w", "error no cache"};
    // The summary only counts warnings that are already listed, so it becomes a note, and the
    // arrow line with the location makes no entry of its own.
    QTest::newRow("cargo's count of warnings")
        << QByteArray("warning: unused variable: `y`\n --> src/main.rs:2:9\n"
                      "warning: `app` (bin \"app\") generated 1 warning\n")
        << QStringList{"warning unused variable: `y`",
                       "note `app` (bin \"app\") generated 1 warning"};
    QTest::newRow("make's failed target after a warning")
        << QByteArray("x.c:1:1: warning: w\nmake: *** [Makefile:2: all] Error 1\n")
        << QStringList{"warning w", "error [Makefile:2: all] Error 1"};
    // This line stays a note even when no error is there for it to belong to, unlike collect2's
    // line above.
    QTest::newRow("ninja's FAILED never counts")
        << QByteArray("FAILED: x.o\n") << QStringList{"note FAILED: x.o"};
    // Lines that are no diagnostic at all stay out.
    QTest::newRow("not read")
        << QByteArray("Error 1 in the test summary\nmake: Nothing to be done for 'all'.\n"
                      "  FAILED: indented\n")
        << QStringList{};
}

void TestCleanList::aConsequenceWithoutAnErrorIsTheError()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, expected);
    const auto found = ToolRun::diagnose(output, QStringLiteral("/src"));
    QStringList got;
    for (const Diagnostic &d : found)
        got.append(Diagnostic::severityName(d.severity) + u' ' + d.message);
    // Comparing whole lists also catches extra entries and a wrong order.
    QCOMPARE(got, expected);
}

void TestCleanList::aLaterStepsRepeatIsListedOnce()
{
    if (!ToolRun::installed(QStringLiteral("gcc")))
        QSKIP("gcc is not installed");
    QTemporaryDir folder;
    QVERIFY(ToolRun::writeFiles(folder.path(), {{"x.c", BadC}}));
    const ToolRun::Output output = ToolRun::run(folder.path(), {"gcc", "-c", "x.c"});
    QVERIFY(output.ran);
    DiagnosticScanner scanner;
    // A build, a "make test" that builds again, and a step of its own.
    for (int step = 0; step < 3; ++step) {
        scanner.beginStep(step, folder.path());
        // Steps 0 and 1 get the same gcc output, step 2 a different error.
        scanner.feed(step < 2 ? output.bytes : QByteArray("x.c:9:1: error: other\n"));
        scanner.endStep();
    }
    const auto &found = scanner.diagnostics();
    // Three errors were fed in, but the second is a repeat of the first: that leaves the
    // undeclared y and "other". The listed entry keeps step 0, where it first appeared, and
    // repeats counts only the further times, so twice printed gives 1.
    QCOMPARE(scanner.count(Severity::Error), 2);
    QCOMPARE(found.front().repeats, 1);
    QCOMPARE(found.front().step, 0);
    qsizetype notesOfFirst = 0;
    // parent is the index of the entry a note belongs to, and 0 is the first error. The note from
    // step 1 must not be added a second time when its error is only counted as a repeat.
    for (const Diagnostic &d : found)
        notesOfFirst += d.parent == 0 ? 1 : 0;
    QCOMPARE(notesOfFirst, 1); // "each undeclared identifier", once
    QCOMPARE(found.back().message, QStringLiteral("other"));
    QCOMPARE(found.back().repeats, 0);
    // Within one step a message printed twice is two messages.
    DiagnosticScanner once;
    once.beginStep(0, folder.path());
    // Both copies go into one step with no endStep() between them, so they must not be merged.
    once.feed(QByteArray(output.bytes + output.bytes));
    once.endStep();
    QCOMPARE(once.count(Severity::Error), 2);
}

// The same counting through the scanner that works on its own thread: repeats of an entry it has
// already handed over must still reach its list.
void TestCleanList::repeatsReachTheWindowsList()
{
    BackgroundScanner scanner;
    QSignalSpy caughtUp(&scanner, &BackgroundScanner::caughtUp);
    scanner.clear(QStringLiteral("/src"));
    for (int step = 0; step < 3; ++step) {
        scanner.beginStep(step, QStringLiteral("/src"));
        scanner.feed("x.c:1:2: warning: again\n");
        scanner.endStep();
    }
    // The results arrive from the other thread, so the list is read only once nothing is pending;
    // the macro keeps the event loop going meanwhile.
    QTRY_VERIFY(!scanner.isWorking());
    QCOMPARE(scanner.diagnostics().size(), size_t(1));
    // Printed in three steps, listed once: 3 - 1 = 2 repeats.
    QCOMPARE(scanner.diagnostics().front().repeats, 2);
}

// The project file leaves out project(), which makes CMake warn with a message wrapped over
// several lines and followed by sample code.
void TestCleanList::cmakeKeepsTheWholeFirstParagraph()
{
    if (!ToolRun::installed(QStringLiteral("cmake")))
        QSKIP("cmake is not installed");
    QTemporaryDir folder;
    // CMake wraps its own messages; the blank line ends the paragraph.
    QVERIFY(ToolRun::writeFiles(folder.path(),
                                {{"CMakeLists.txt", "cmake_minimum_required(VERSION 3.13)\n"}}));
    const ToolRun::Output output = ToolRun::run(folder.path(), {"cmake", "-S", ".", "-B", "build"});
    QVERIFY(output.ran);
    const auto found = ToolRun::diagnose(output.bytes, folder.path());
    QVERIFY2(!found.empty(), output.bytes.constData());
    QCOMPARE(found.front().severity, Severity::Warning);
    // The expected path is absolute, built from the folder given to diagnose().
    QCOMPARE(found.front().path, folder.path() + QStringLiteral("/CMakeLists.txt"));
    // The wrapped lines are joined with single spaces, while CMake's two spaces between sentences
    // stay. The text stops at "such as" because a blank line comes before the sample code.
    QCOMPARE(found.front().message,
             QStringLiteral("No project() command is present.  The top-level CMakeLists.txt file "
                            "must contain a literal, direct call to the project() command.  Add "
                            "a line of code such as"));
}

QTEST_GUILESS_MAIN(TestCleanList)
#include "test_cleanlist.moc"
