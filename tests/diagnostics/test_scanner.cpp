// The scanner: lines split anywhere, the line numbers of the shown text,
// folders (steps, recursive make -C), and hand-made lines of tools the
// machine may lack.
#include "core/diagnostics/diagnosticscanner.h"
#include "core/diagnostics/terminalescapes.h"
#include "toolrun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Feeds the output of compilers, build tools, test frameworks and checkers to DiagnosticScanner
// and compares the diagnostics it collects with the expected ones. Qt Test runs a function ending
// in _data first, and the function of the same name then fetches the columns of one row at a time.
// Some tests read the whole text through ToolRun::diagnose; others drive a scanner by hand in the
// order beginStep, feed for each piece, endStep, then diagnostics. The split tests do both and
// require the same result. gcc and make are really run, in a temporary folder, by two of the
// tests; the rest work on literal bytes.
class TestScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handMadeLines_data();
    void handMadeLines();
    void escapesAreTakenOut_data();
    void escapesAreTakenOut();
    void bytesSplitAnywhereGiveTheSameDiagnostics();
    void everySplitPointGivesTheSameDiagnostics_data();
    void everySplitPointGivesTheSameDiagnostics();
    void colonlessLinesSplitAnywhere_data();
    void colonlessLinesSplitAnywhere();
    void outputLinesCountSkippedTextAndLinkSpansThePlace();
    void missingFileIsListedAsNotFound();
    void overlongLinesArePassedBy();
    void emptyPiecesChangeNothing();
    void eachStepResolvesAgainstItsFolder();
    void recursiveMakeTracksItsFolders_data();
    void recursiveMakeTracksItsFolders();
};

void TestScanner::handMadeLines_data()
{
    QTest::addColumn<QByteArray>("output");
    // One string for each diagnostic, in order: severity, file:line:column, then the message. A
    // missing line or column is written as 0, and a diagnostic without any place as "-:0:0".
    // Several rows give only the beginning of the tool's message, such as "linking with `cc`
    // failed" without the exit status.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("go") << QByteArray("# example\n./x.go:4:2: declared and not used: y\n")
                        << QStringList{"error x.go:4:2 declared and not used: y"};
    // The error line names no place. It comes from the ">>> referenced by" line below, and from
    // the path in parentheses, so the result is /src/a.c:3 and not a.c:3; that line has no column,
    // hence the 0.
    QTest::newRow("lld undefined symbol")
        << QByteArray("ld.lld: error: undefined symbol: foo\n>>> referenced by a.c:3 (/src/a.c:3)\n"
                      ">>>               /tmp/a-9d04e7.o:(main)\n")
        << QStringList{"error /src/a.c:3:0 undefined symbol: foo"};
    // rustc prints the place on a "-->" line after the message. The second message has no such
    // line and must not borrow the place of the first, so it is listed as "-:0:0"; the closing
    // "aborting due to" line adds no third entry.
    QTest::newRow("rustc warning then error without place")
        << QByteArray("warning: unused variable: `y`\n --> src/main.rs:2:9\n  |\n\n"
                      "error: linking with `cc` failed: exit status: 1\n\n"
                      "error: aborting due to 1 previous error\n")
        << QStringList{"warning src/main.rs:2:9 unused variable: `y`",
                       "error -:0:0 linking with `cc` failed"};
    QTest::newRow("javac warning")
        << QByteArray("A.java:7: warning: [deprecation] f() in B has been deprecated\n1 warning\n")
        << QStringList{"warning A.java:7:0 [deprecation] f() in B"};
    QTest::newRow("ninja error")
        << QByteArray("ninja: error: loading 'build.ninja': No such file or directory\n")
        << QStringList{"error -:0:0 loading 'build.ninja'"};
    // The place stands in the header line, while the message is the indented paragraph after the
    // blank line, so the scanner has to hold the header until that text arrives.
    QTest::newRow("cmake dev warning")
        << QByteArray("CMake Warning (dev) at CMakeLists.txt:2 (project):\n\n  Policy CMP0000 is "
                      "not set.\nThis warning is for project developers.\n")
        << QStringList{"warning CMakeLists.txt:2:0 Policy CMP0000 is not set."};
    QTest::newRow("cmake error without line")
        << QByteArray("CMake Error: The source directory \"/x\" does not exist.\n")
        << QStringList{"error -:0:0 The source directory"};
    // A return right before the line feed belongs to the line end. It must neither wipe the line
    // as a redraw would nor stay at the end of the message.
    QTest::newRow("carriage returns")
        << QByteArray("x.c:1:2: error: boom\r\nx.c:3: warning: careful\r\n")
        << QStringList{"error x.c:1:2 boom", "warning x.c:3:0 careful"};
    // Each return starts the line afresh, so only "b.c:7:1: error: late" is left to be read;
    // otherwise the progress text would become part of the file name.
    QTest::newRow("progress redrawn before a message")
        << QByteArray("[1/3] cc a.c\r[2/3] cc b.c\rb.c:7:1: error: late\n")
        << QStringList{"error b.c:7:1 late"};
    // Colour sequences sit between the place and the severity as well as around them, so the line
    // can be matched only once they have been removed.
    QTest::newRow("escape inside the place")
        << QByteArray(
               "\x1b[01m\x1b[Kx.c:5:1:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: \x1b[m\x1b[Kx\n")
        << QStringList{"warning x.c:5:1 x"};
    // Near misses: a quoted source line that contains "a:1: error: b", a summary that counts
    // warnings and errors, and a clock time that has the shape of numbers after a colon.
    QTest::newRow("lines that are no diagnostics")
        << QByteArray("gcc -c x.c -o x.o\n    5 |     printf(\"a:1: error: b\")\n"
                      "      |     ^~~~~~\nmake: Nothing to be done for 'all'.\n"
                      "1 warning and 2 errors generated.\nTime: 12:30:45\n")
        << QStringList{};
    // The file stands on a line of its own and applies to the findings below it. It lies in the
    // folder handMadeLines uses, so it is expected as src/a.js; the rule name at the end of a
    // finding moves into brackets, and the closing count yields nothing.
    QTest::newRow("eslint stylish")
        << QByteArray("\n/nonexistent/step/src/a.js\n"
                      "  1:5   error    'x' is assigned a value but never used  no-unused-vars\n"
                      "  2:15  warning  Extra semicolon                         semi\n\n"
                      "\xe2\x9c\x96 2 problems (1 error, 1 warning)\n")
        << QStringList{"error src/a.js:1:5 'x' is assigned a value but never used [no-unused-vars]",
                       "warning src/a.js:2:15 Extra semicolon [semi]"};
    // A foreign line between the file line and the finding breaks the link, so the finding has no
    // file to belong to and is dropped.
    QTest::newRow("eslint message without its file line")
        << QByteArray("/nonexistent/step/a.js\nsomething else: here\n  1:5  error  x  rule\n")
        << QStringList{};
    // The warning line gives the message and the first stack frame its place. The second stack
    // becomes a note that carries its own heading and function name, and the SUMMARY line must not
    // list the same race again.
    QTest::newRow("thread sanitizer")
        << QByteArray("==================\nWARNING: ThreadSanitizer: data race (pid=42)\n"
                      "  Write of size 4 at 0x7b04 by thread T1:\n"
                      "    #0 worker /nonexistent/step/r.c:5:7 (r+0x1234)\n"
                      "  Previous write of size 4 at 0x7b04 by main thread:\n"
                      "    #0 main /nonexistent/step/r.c:11:5 (r+0x1300)\n"
                      "SUMMARY: ThreadSanitizer: data race /nonexistent/step/r.c:5:7 in worker\n")
        << QStringList{"error r.c:5:7 ThreadSanitizer: data race",
                       "note r.c:11:5 Previous write of size 4 at 0x7b04 by main thread: in main"};
    // Only the indented line with a place counts. The FAIL lines around it yield nothing, as the
    // test frameworks row below also checks for a FAIL without such a line.
    QTest::newRow("go test failure")
        << QByteArray("--- FAIL: TestX (0.00s)\n    x_test.go:7: got 2\nFAIL\nFAIL\tex\t0.002s\n")
        << QStringList{"error x_test.go:7:0 got 2"};
    QTest::newRow("mingw path with a drive letter")
        << QByteArray("C:\\src\\a.c:3:5: warning: unused variable 'x'\n")
        << QStringList{"warning C:\\src\\a.c:3:5 unused variable 'x'"};
    // The lines around each family's messages that name no place.
    QTest::newRow("no diagnostics: test frameworks")
        << QByteArray("[  FAILED  ] Sum.Adds (0 ms)\n[  PASSED  ] 0 tests.\n 1 FAILED TEST\n"
                      "ca.cpp:3\n...............................\ntest cases: 1 | 1 failed\n"
                      "PASS   : TestX::fine()\nXFAIL  : TestX::expected() known\n"
                      "   Loc: [tst_x.cpp(7)]\n"
                      "Totals: 4 passed, 2 failed, 0 skipped, 0 blacklisted, 8ms\n"
                      "FAILED test_x.py::test_add - assert 2 == 3\n"
                      "1/1 Test #1: g ................***Failed    0.01 sec\n"
                      "The following tests FAILED:\n\t  1 - g (Failed)\n"
                      "--- FAIL: TestX (0.00s)\nFAIL\tex\t0.002s\n")
        << QStringList{};
    // Headings, summaries and hints that go with a report but are no finding themselves. Some
    // contain a place or the word ERROR, so neither is enough to make a line a diagnostic.
    QTest::newRow("no diagnostics: runtime checkers")
        << QByteArray("SUMMARY: AddressSanitizer: heap-buffer-overflow /s/a.c:4 in main\n"
                      "Shadow bytes around the buggy address:\n  0x0c08: 00 00 fa\n"
                      "==7538== Memcheck, a memory error detector\n==7538== Command: ./vg\n"
                      "==7538== HEAP SUMMARY:\n==7538==     in use at exit: 8 bytes in 1 blocks\n"
                      "==7538==    definitely lost: 8 bytes in 1 blocks\n"
                      "==7538== ERROR SUMMARY: 2 errors from 2 contexts (suppressed: 0 from 0)\n"
                      "goroutine 1 [running]:\nexit status 2\n"
                      "note: run with `RUST_BACKTRACE=1` environment variable to display a "
                      "backtrace\n")
        << QStringList{};
    QTest::newRow("no diagnostics: linters and build tools")
        << QByteArray("************* Module lint\nYour code has been rated at 0.00/10\n"
                      "Found 2 errors in the same file, starting at: a.ts:1\n"
                      "Document Class: article 2022/07/02 v1.4n Standard LaTeX document class\n"
                      "A full log can be found at /s/build/meson-logs/meson-log.txt\n"
                      "Project ERROR: bad thing\nProject WARNING: careful\n"
                      "Info: creating stash file /s/.qmake.stash\n"
                      "Error processing project file: x.pro\nx.s: Assembler messages:\n"
                      "bash: line 1: nosuch: command not found\nDid you mean: \n"
                      "For more information:\n"
                      "  https://www.shellcheck.net/wiki/SC2086 -- Double quote to prevent ...\n")
        << QStringList{};
    // make's own warning has no place but is still listed. The "style" level of shellcheck has no
    // severity of its own here and is expected as a note.
    QTest::newRow("make warning and shellcheck style")
        << QByteArray("make: warning: jobserver unavailable\n"
                      "s.sh:1:1: style: Prefer [ p ] || [ q ]. [SC2166]\n")
        << QStringList{"warning -:0:0 jobserver unavailable", "note s.sh:1:1 Prefer [ p ]"};
}

void TestScanner::handMadeLines()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, expected);
    // The folder need not exist, since these rows compare only text and places. Rows with absolute
    // paths below it expect them relative to it.
    const QString folder = QStringLiteral("/nonexistent/step");
    const QString difference =
        ToolRun::mismatch(ToolRun::diagnose(output, folder), expected, folder);
    // An empty string means that the two lists agree; otherwise the text becomes the failure
    // message of the row.
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestScanner::escapesAreTakenOut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("none") << QByteArray("plain") << QByteArray("plain");
    QTest::newRow("colour and erase")
        << QByteArray("\x1b[01;31m\x1b[Kerror:\x1b[m\x1b[K x") << QByteArray("error: x");
    // A hyperlink sequence may end with BEL or with escape and backslash, and both occur here. The
    // link target goes, the visible "a.c" stays. The literal is cut after \x07 because a hex
    // escape takes in every hex digit that follows, and the "a" of "a.c" is one.
    QTest::newRow("hyperlink, BEL and ST") << QByteArray("\x1b]8;;file:///a\x07"
                                                         "a.c\x1b]8;;\x1b\\:1")
                                           << QByteArray("a.c:1");
    // Here the sequence is the escape byte plus one character, so "7" and "8" go while "b" and "c"
    // stay. The literals are cut because "\x1b7b" would be read as a single hex escape.
    QTest::newRow("two-byte sequence") << QByteArray("a\x1b"
                                                     "7b\x1b"
                                                     "8c")
                                       << QByteArray("abc");
    QTest::newRow("escape at the end") << QByteArray("abc\x1b") << QByteArray("abc");
    // A sequence that never reaches its final letter is dropped up to the end of the input, so no
    // "[01;3" is left in the text.
    QTest::newRow("unfinished sequence") << QByteArray("abc\x1b[01;3") << QByteArray("abc");
}

void TestScanner::escapesAreTakenOut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QCOMPARE(TerminalEscapes::strip(bytes), text);
    // The buffer starts with old content to check that stripInto replaces it rather than appending
    // to it, which a caller that keeps one buffer for many lines relies on.
    QByteArray reused("left over from before");
    TerminalEscapes::stripInto(bytes, reused);
    QCOMPARE(reused, text);
}

void TestScanner::bytesSplitAnywhereGiveTheSameDiagnostics()
{
    QTemporaryDir folder;
    // The source has two faults: the unused variable u, reported through -Wall, and the missing
    // semicolon after "return 0". These are the two diagnostics expected below.
    QVERIFY(ToolRun::writeFiles(folder.path(),
                                {{"x.c", "int main(void)\n{\n  int u;\n  return 0\n}\n"}}));
    // gcc writes to no terminal here, so colour has to be forced. The output then holds escape
    // sequences, and small pieces cut right through them.
    const ToolRun::Output output =
        ToolRun::run(folder.path(), {QStringLiteral("gcc"), QStringLiteral("-Wall"),
                                     QStringLiteral("-fdiagnostics-color=always"),
                                     QStringLiteral("-c"), QStringLiteral("x.c")});
    QVERIFY(output.ran);
    const auto whole = ToolRun::diagnose(output.bytes, folder.path());
    // The count is checked before the loop; if the whole read found nothing, comparing the pieces
    // with it would prove nothing.
    QCOMPARE(whole.size(), size_t(2));
    for (qsizetype size : {1, 2, 7, 64}) {
        DiagnosticScanner scanner;
        scanner.beginStep(0, folder.path());
        // The last piece may be shorter than size, and sliced must stay inside the view: 10 bytes
        // with size 7 are fed as 7 and then 3.
        for (qsizetype i = 0; i < output.bytes.size(); i += size)
            scanner.feed(
                QByteArrayView(output.bytes).sliced(i, qMin(size, output.bytes.size() - i)));
        scanner.endStep();
        QCOMPARE(scanner.diagnostics().size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            QCOMPARE(ToolRun::compact(scanner.diagnostics()[i], folder.path()),
                     ToolRun::compact(whole[i], folder.path()));
            QCOMPARE(scanner.diagnostics()[i].outputLine, whole[i].outputLine);
        }
    }
}

void TestScanner::everySplitPointGivesTheSameDiagnostics_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("count"); // read whole
    // A carriage return goes back to the start of the line: what follows
    // it is a frame line, whether or not the read ends after the return.
    QTest::newRow("frame after a carriage return, last line open")
        << QByteArray("\r  File \"x.py\", line 3, in f\nValueError: boom") << 1;
    QTest::newRow("frame after a carriage return, no colon anywhere")
        << QByteArray("\r  File \"x.py\", line 3\nKeyboardInterrupt") << 1;
    QTest::newRow("frame after a carriage return mid-line")
        << QByteArray("progress 10%\r  File \"x.py\", line 3\nValueError: boom\n") << 1;
    // The return wipes the frame line, leaving "progress" in its place. The ValueError then has no
    // frame to take a place from, so nothing is listed, even when a read ends just before the
    // return.
    QTest::newRow("frame overwritten by a later return")
        << QByteArray("  File \"x.py\", line 3\rprogress\nValueError: boom\n") << 0;
    QTest::newRow("a colon only after the return") << QByteArray("abc\rx.c:1:2: error: e\n") << 1;
    QTest::newRow("valgrind after a return")
        << QByteArray("50%\r==7== Invalid write of size 4\n==7==    at 0x109167: main (vg.c:4)\n"
                      "==7== \n")
        << 1;
}

// Whatever a read of the pipe brought, the lines are the same.
void TestScanner::everySplitPointGivesTheSameDiagnostics()
{
    QFETCH(QByteArray, output);
    QFETCH(int, count);
    const auto whole = ToolRun::diagnose(output, QStringLiteral("/src"));
    QCOMPARE(int(whole.size()), count);
    // Both ends are included, so n bytes give n + 1 rounds, and in the first and last one of the
    // two pieces is empty. Each round needs a new scanner, as diagnostics and line counts would
    // otherwise carry over.
    for (qsizetype at = 0; at <= output.size(); ++at) {
        DiagnosticScanner scanner;
        scanner.beginStep(0, QStringLiteral("/src"));
        scanner.feed(QByteArrayView(output).first(at));
        scanner.feed(QByteArrayView(output).sliced(at));
        scanner.endStep();
        // The split offset is the failure message, which tells at which byte the cut changed the
        // result.
        QVERIFY2(scanner.diagnostics().size() == whole.size(), qPrintable(QString::number(at)));
        for (size_t i = 0; i < whole.size(); ++i)
            QCOMPARE(ToolRun::compact(scanner.diagnostics()[i], QStringLiteral("/src")),
                     ToolRun::compact(whole[i], QStringLiteral("/src")));
    }
}

// Lines without a colon that some family reads (valgrind's, pytest's
// explanations, ESLint's file line), split anywhere between reads.
void TestScanner::colonlessLinesSplitAnywhere_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("count");
    QTest::newRow("valgrind") << QByteArray("==7== Invalid write of size 4\n"
                                            "==7==    at 0x109167: main (vg.c:4)\n==7== \n")
                              << 1;
    // The explanation in the "E" lines comes before the line with the place. Losing part of it at
    // a cut would go unnoticed by the count alone, which is why the test also compares each
    // diagnostic.
    QTest::newRow("pytest") << QByteArray("E       assert 2 == 3\nE        +  where\n\n"
                                          "test_x.py:6: AssertionError\n")
                            << 1;
    // The file line has no colon, yet the finding below depends on it: a scanner that passed it by
    // as uninteresting would lose the diagnostic.
    QTest::newRow("eslint") << QByteArray("/s/a.js\n  1:5  error  'x' is unused  no-unused-vars\n")
                            << 1;
}

void TestScanner::colonlessLinesSplitAnywhere()
{
    QFETCH(QByteArray, output);
    QFETCH(int, count);
    const QString folder = QStringLiteral("/s");
    const auto whole = ToolRun::diagnose(output, folder);
    QCOMPARE(int(whole.size()), count);
    // Size 1 cuts between all bytes; the larger sizes shift the cuts against the line ends, so a
    // piece may hold the end of one line and the start of the next.
    for (qsizetype size : {1, 2, 3, 5, 7}) {
        DiagnosticScanner scanner;
        scanner.beginStep(0, folder);
        for (qsizetype i = 0; i < output.size(); i += size)
            scanner.feed(QByteArrayView(output).sliced(i, qMin(size, output.size() - i)));
        scanner.endStep();
        QCOMPARE(scanner.diagnostics().size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i)
            QCOMPARE(ToolRun::compact(scanner.diagnostics()[i], folder),
                     ToolRun::compact(whole[i], folder));
    }
}

// A read that brought nothing (a view without data) is passed by; the
// sanitizer build sees that no byte function is handed a null pointer.
void TestScanner::emptyPiecesChangeNothing()
{
    DiagnosticScanner scanner;
    scanner.skip(QByteArrayView());
    scanner.beginStep(0, QStringLiteral("/src"));
    scanner.feed(QByteArrayView());
    scanner.feed("x.c:1:2: error: ");
    // An empty read in the middle of a line must not end that line, or the error would lose its
    // "boom".
    scanner.feed(QByteArrayView());
    scanner.feed("boom\n");
    scanner.endStep();
    QCOMPARE(scanner.diagnostics().size(), size_t(1));
    QCOMPARE(scanner.diagnostics()[0].message, QStringLiteral("boom"));
    QCOMPARE(scanner.diagnostics()[0].outputLine, qsizetype(0));
}

void TestScanner::outputLinesCountSkippedTextAndLinkSpansThePlace()
{
    DiagnosticScanner scanner;
    scanner.skip("# /---\n# | gcc x.c\n# | [success]\n# \\---\n");
    scanner.beginStep(0, QStringLiteral("/src"));
    scanner.feed("In file included from x.c:1:\n  y.h:2:7: error: no\n");
    scanner.feed("  \x1b[1my.h:3:1:\x1b[m warning: last line without a line end");
    scanner.endStep();
    scanner.skip("\n# exit code 1 after 0.01 s\n");
    scanner.beginStep(1, QStringLiteral("/src"));
    scanner.feed("z.c:9: error: later\n");
    scanner.endStep();
    // "  y.h:..." is no gcc line (it starts with blanks); the colour line is
    // not either. The chain of step 0 led to no error: kept as a note of its own.
    const auto &found = scanner.diagnostics();
    QCOMPARE(found.size(), size_t(2));
    QCOMPARE(found[0].severity, Diagnostic::Severity::Note);
    // A parent of -1 marks a diagnostic that is attached to no other one.
    QCOMPARE(found[0].parent, -1);
    QCOMPARE(found[0].outputLine, 4);
    QCOMPARE(found[1].fileText, QStringLiteral("z.c"));
    QCOMPARE(found[1].outputLine, 8);
    QCOMPARE(found[1].step, 1);
    // The link counts from the start of its own line and covers just the file and line number,
    // since this message has no column.
    QCOMPARE(found[1].linkStart, 0);
    QCOMPARE(found[1].linkLength, 5); // "z.c:9"
}

void TestScanner::missingFileIsListedAsNotFound()
{
    QTemporaryDir folder;
    // Only here.c is written, so gone.c is named by the output but does not exist on disk.
    QVERIFY(ToolRun::writeFiles(folder.path(), {{"here.c", "int x;\n"}}));
    const auto found =
        ToolRun::diagnose("here.c:1:1: warning: a\ngone.c:2:3: error: b\n", folder.path());
    QCOMPARE(found.size(), size_t(2));
    QVERIFY(found[0].fileFound());
    QVERIFY(!found[1].fileFound());
    // A missing file keeps its diagnostic, and its path is still resolved against the step's
    // folder, so that the list can show where the file was looked for.
    QCOMPARE(found[1].path, folder.path() + QStringLiteral("/gone.c"));
    QCOMPARE(found[1].line, 2);
    QCOMPARE(found[1].column, 3);
}

// A megabyte without a line end, then more of the same line in later reads:
// it is no message, and the lines after it are still read and counted.
void TestScanner::overlongLinesArePassedBy()
{
    DiagnosticScanner scanner;
    scanner.beginStep(0, QStringLiteral("/src"));
    // The start looks like a proper error and is followed by 1 << 20, that is 1048576, colons, so
    // the line cannot be ruled out by its first bytes.
    const QByteArray flood = "x.c:1:1: error: " + QByteArray(1 << 20, ':');
    scanner.feed(flood);
    // No line feed came in between, so this continues the same line although it begins like a new
    // message. Treating the start of a read as the start of a line would list an error here.
    scanner.feed(flood);
    scanner.feed("\ny.c:2:3: warning: after it\n");
    scanner.endStep();
    QCOMPARE(scanner.diagnostics().size(), size_t(1));
    QCOMPARE(scanner.diagnostics()[0].fileText, QStringLiteral("y.c"));
    QCOMPARE(scanner.diagnostics()[0].outputLine, 1);
}

void TestScanner::eachStepResolvesAgainstItsFolder()
{
    DiagnosticScanner scanner;
    scanner.beginStep(0, QStringLiteral("/one"));
    // No "Leaving directory" line follows, so the step ends with /one/sub still entered. The
    // relative x.c has to resolve there and not in /one.
    scanner.feed("make: Entering directory '/one/sub'\nx.c:1: error: a\n");
    scanner.endStep();
    scanner.beginStep(1, QStringLiteral("/two"));
    scanner.feed("x.c:1: error: b\n");
    scanner.endStep();
    QCOMPARE(scanner.diagnostics()[0].path, QStringLiteral("/one/sub/x.c"));
    // A new step forgets the folders make entered in the last one.
    QCOMPARE(scanner.diagnostics()[1].path, QStringLiteral("/two/x.c"));
}

void TestScanner::recursiveMakeTracksItsFolders_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("make") << QStringList{"make"};
    QTest::newRow("make -j4") << QStringList{"make", "-j4"};
    // The files are placed below top, and make is started one folder above them, so its first
    // folder differs from the step's folder.
    QTest::newRow("make -C from elsewhere") << QStringList{"make", "-C", "top"};
}

// top/Makefile runs make -C sub, whose Makefile runs make -C deep and then
// compiles its own bad.c; each bad.c fails on a line of its own, and each
// make's "*** [Makefile:N: all]" line names the Makefile of its folder.
void TestScanner::recursiveMakeTracksItsFolders()
{
    QFETCH(QStringList, command);
    QTemporaryDir folder;
    const QString root = folder.path();
    const bool fromElsewhere = command.contains(QStringLiteral("-C"));
    const QString top = fromElsewhere ? root + QStringLiteral("/top") : root;
    const QString prefix = fromElsewhere ? QStringLiteral("top/") : QString();
    // The "-" before $(MAKE) -C deep lets make go on after that failure. Without it the recipe of
    // sub would stop there, and sub/bad.c would never be compiled.
    QVERIFY(ToolRun::writeFiles(
        root, {{prefix + "Makefile", "all:\n\t$(MAKE) -C sub\n"},
               {prefix + "sub/Makefile", "all:\n\t-$(MAKE) -C deep\n\tgcc -c bad.c\n"},
               {prefix + "sub/bad.c", "int f(void)\n{\n  return a;\n}\n"},
               {prefix + "sub/deep/Makefile", "all:\n\tgcc -c bad.c\n"},
               {prefix + "sub/deep/bad.c", "int g(void) { return b; }\n"}}));
    const ToolRun::Output output = ToolRun::run(root, command);
    QVERIFY(output.ran);
    // The scanner is told root, not top. In the "-C top" row the right folder can be learnt only
    // from what make prints about the folders it enters.
    const auto found = ToolRun::diagnose(output.bytes, root);
    QStringList errors;
    // Paths are collected relative to top, so the three commands can share one expected list
    // although their files lie at different depths below root.
    for (const Diagnostic &d : found) {
        // make's lines are notes of the error they report on.
        if (d.severity == Diagnostic::Severity::Error ||
            d.message.contains(QLatin1String("] Error")))
            errors.append(QDir(top).relativeFilePath(d.path) + u':' + QString::number(d.line));
    }
    QCOMPARE(errors, (QStringList{"sub/deep/bad.c:1", "sub/deep/Makefile:2", "sub/bad.c:3",
                                  "sub/Makefile:3", "Makefile:2"}));
    // This also covers notes the list above leaves out. A folder entered or left at the wrong
    // moment would give a path where no such file exists.
    for (const Diagnostic &d : found)
        QVERIFY2(d.fileFound(), qPrintable(d.path));
}

// The tests need no display, so this main creates only a core application. The moc file is
// included at the end because a Q_OBJECT class defined in a source file must be known before its
// generated code is compiled.
QTEST_GUILESS_MAIN(TestScanner)
#include "test_scanner.moc"
