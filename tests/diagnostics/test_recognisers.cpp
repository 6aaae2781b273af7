// The recognisers on the output of the real tools, run on small broken
// sources: one table row per tool and form.
#include "toolrun.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The expected place 1:34 is the column where undefined_thing starts: 33 characters stand before
// it. Any edit to the text in front of it moves the column that the gcc and clang rows name.
const QByteArray UtilH = "static int helper(void) { return undefined_thing; }\n";
const QByteArray IncludingC = "#include \"util.h\"\nint main(void) { return 0; }\n";
const QByteArray TemplateCpp =
    "template <typename T> void f(T t) { t.nope(); }\nint main() { f(1); }\n";
const QByteArray DuplicateA =
    "int shared = 1;\nvoid foo(void);\nint main(void) { foo(); return 0; }\n";
const QByteArray DuplicateB = "int shared = 2;\n";
const QByteArray HeapOverflowC = "#include <stdlib.h>\nint main(void)\n{\n"
                                 "    int *p = malloc(10 * sizeof(int));\n    p[10] = 1;\n"
                                 "    int *q = malloc(8);\n    (void)q;\n    free(p);\n"
                                 "    return 0;\n}\n";
const QByteArray LeakC = "#include <stdlib.h>\nvoid *keep(void) { return malloc(40); }\n"
                         "int main(void) { keep(); return 0; }\n";
// Run without arguments, c is 1, so x += c goes one past INT_MAX while the program runs. The
// compiler cannot work the sum out beforehand. The += stands in column 57, which the rows expect.
const QByteArray OverflowC = "#include <limits.h>\nint main(int c, char **v) { (void)v; int x = "
                             "INT_MAX; x += c; return x; }\n";
const QByteArray GoogleTestCpp =
    "#include <gtest/gtest.h>\nTEST(Sum, Adds)\n{\n"
    "    EXPECT_EQ(1 + 1, 3);\n    ASSERT_TRUE(false) << \"boom\";\n}\n";
// CHECK goes on after a failure and REQUIRE ends the test case, so CHECK has to come first for
// both lines, 5 and 6, to be reported.
const QByteArray Catch2Cpp =
    "#define CATCH_CONFIG_MAIN\n#include <catch2/catch.hpp>\n"
    "TEST_CASE(\"adds\")\n{\n    CHECK(1 + 1 == 3);\n    REQUIRE(2 == 3);\n}\n";
// Four outcomes in one class: two plain failures (adds, verify), a pass, and a failure announced
// with QEXPECT_FAIL. The row lists just the two plain failures. The source includes tst_x.moc, so
// it must be saved as tst_x.cpp and moc must run before the compiler.
const QByteArray QtTestCpp =
    "#include <QTest>\nclass TestX : public QObject\n{\n    Q_OBJECT\nprivate Q_SLOTS:\n"
    "    void adds() { QCOMPARE(1 + 1, 3); }\n    void fine() { QVERIFY(true); }\n"
    "    void expected() { QEXPECT_FAIL(\"\", \"known\", Continue); QVERIFY(false); }\n"
    "    void verify() { QVERIFY2(1 == 2, \"one is not two\"); }\n};\n"
    "QTEST_GUILESS_MAIN(TestX)\n#include \"tst_x.moc\"\n";
const QByteArray PytestPy = "def add(a, b):\n    return a + b\n\n\ndef test_add():\n"
                            "    assert add(1, 1) == 3\n\n\ndef helper():\n"
                            "    raise ValueError(\"bad\")\n\n\ndef test_raise():\n    helper()\n";
const QByteArray LintPy = "import os\ndef f( x):\n  return undefined_name\n";
const QByteArray ShellScript = "#!/bin/sh\necho $1\nfor f in $(ls); do\n  echo $f\ndone\n";

// A folder for LOCPATH holding locale (de_DE.UTF-8) made with localedef;
// empty when it cannot be made. Made once for the whole test.
QString localeFolder(const QString &locale)
{
    // Static, so that the folder outlives the call: the tools read the locale from it after this
    // function has returned, and later rows use it again. QTemporaryDir removes it when the static
    // is destroyed at exit.
    static std::unique_ptr<QTemporaryDir> folder;
    // Holds just the locales that were made successfully. One that failed is not noted, so the
    // next row that asks for it runs localedef again.
    static QStringList made;
    if (!folder)
        folder = std::make_unique<QTemporaryDir>();
    // An empty result is not a failure of the test: the caller turns it into a skip.
    if (!folder->isValid() || !ToolRun::installed(QStringLiteral("localedef")))
        return QString();
    if (!made.contains(locale)) {
        // The source name is the part before the dot, de_DE for de_DE.UTF-8, and the character set
        // is given separately with -f. The output is a full path; a name with a slash makes
        // localedef write a folder there and not add to the system's archive.
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), locale.section(u'.', 0, 0), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), folder->filePath(locale)});
        // Exit code 1 is accepted because localedef uses it when it gave warnings but still wrote
        // the locale. The check for the folder then confirms that there is something to use. The
        // exit code is looked at only once the process has finished within its minute.
        if (!localedef.waitForFinished(60000) || localedef.exitCode() > 1 ||
            !QFileInfo(folder->filePath(locale)).isDir())
            return QString();
        made.append(locale);
    }
    // The parent folder is returned, not that of the locale: LOCPATH is searched for a subfolder
    // with the locale's name, so one folder serves several locales.
    return folder->path();
}

// For rows that need more than one program, a redirection or a variable set for one command.
// ToolRun::run gets a program with its arguments, so such a line has to be handed to a shell.
QStringList sh(const QString &script)
{
    return {QStringLiteral("sh"), QStringLiteral("-c"), script};
}

} // namespace

// Two tests are driven by tables and compare whole lists of diagnostics in compact form. The other
// two run one fixed source each and look at what the tables do not spell out: the parent, the
// scope and the line of the output.
class TestRecognisers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the table by its name, the test's name with _data behind it, and runs the test
    // once for each row. Renaming one of the two without the other leaves the test without its
    // rows.
    void realToolOutput_data();
    void realToolOutput();
    void translatedToolOutput_data();
    void translatedToolOutput();
    void includeChainAndScopeBelongToTheirError();
    void instantiationChainLeadsToItsError();
};

void TestRecognisers::realToolOutput_data()
{
    // This can differ from the first word of the command: a row run through sh names the tool that
    // matters, such as ld.lld or valgrind, as sh itself says nothing about whether the row can
    // run.
    QTest::addColumn<QString>("tool");         // what must be installed
    QTest::addColumn<QStringList>("command");  // run in the folder
    QTest::addColumn<QStringList>("files");    // name, text, name, text, ...
    // Each entry is the severity, file:line:column and the beginning of the message. A line or
    // column the tool does not give is 0, and a dash stands for no file, as in "error -:0:0".
    QTest::addColumn<QStringList>("expected"); // ToolRun::compact, message by its start

    const QStringList includeFiles{"util.h", UtilH, "main.c", IncludingC};
    // The error is listed first, although gcc prints "In file included from" before it: the
    // include line is held back and becomes a note of the error it introduces.
    const QStringList includeExpected{
        "error util.h:1:34 'undefined_thing' undeclared",
        "note main.c:1:0 In file included from",
        "note util.h:1:34 each undeclared identifier is reported only once",
    };
    QTest::newRow("gcc include chain")
        << "gcc" << QStringList{"gcc", "-c", "main.c"} << includeFiles << includeExpected;
    // Shares its expected list with the plain row, so the colour codes gcc puts around places and
    // words must leave no trace in either.
    QTest::newRow("gcc in colour")
        << "gcc" << QStringList{"gcc", "-fdiagnostics-color=always", "-c", "main.c"} << includeFiles
        << includeExpected;
    QTest::newRow("gcc warning and error")
        << "gcc" << QStringList{"gcc", "-Wall", "-c", "x.c"}
        << QStringList{"x.c", "int main(void)\n{\n    int unused;\n    return 0\n}\n"}
        << QStringList{"error x.c:4:13 expected ';' before '}' token",
                       "warning x.c:3:9 unused variable 'unused'"};
    // The "In instantiation of" line names a file but no line, so its place is t.cpp:0:0. The call
    // that caused the instantiation follows as a note of its own, with a line and a column.
    QTest::newRow("g++ instantiation chain")
        << "g++" << QStringList{"g++", "-c", "t.cpp"} << QStringList{"t.cpp", TemplateCpp}
        << QStringList{"error t.cpp:1:39 request for member 'nope' in 't'",
                       "note t.cpp:0:0 In instantiation of 'void f(T) [with T = int]'",
                       "note t.cpp:2:15 required from here"};
    QTest::newRow("clang include chain")
        << "clang" << QStringList{"clang", "-c", "main.c"} << includeFiles
        << QStringList{"error util.h:1:34 use of undeclared identifier 'undefined_thing'",
                       "note main.c:1:0 In file included from"};
    QTest::newRow("clang++ instantiation note")
        << "clang++" << QStringList{"clang++", "-fcolor-diagnostics", "-c", "t.cpp"}
        << QStringList{"t.cpp", TemplateCpp}
        << QStringList{"error t.cpp:1:38 member reference base type 'int' is not a structure",
                       "note t.cpp:2:14 in instantiation of function template specialization"};
    // No file is written, so the complaint comes from the gcc driver and not from a place in a
    // source. The missing name stays part of the message and the diagnostic has no file.
    QTest::newRow("gcc driver") << "gcc" << QStringList{"gcc", "-c", "nothere.c"} << QStringList{}
                                << QStringList{"error -:0:0 nothere.c: No such file or directory"};

    const QStringList duplicate{"a.c", DuplicateA, "b.c", DuplicateB};
    QTest::newRow("ld through gcc")
        << "gcc" << sh("gcc -c a.c b.c && gcc a.o b.o -o ab") << duplicate
        << QStringList{"error b.o:0:0 multiple definition of `shared'; a.o:(.data+0x0): first",
                       "error a.c:0:0 undefined reference to `foo'",
                       "note -:0:0 ld returned 1 exit status"};
    // The same sources built with -g: the linker can now look up lines, so b.o:0:0 becomes b.c:1:0
    // and a.c:0:0 becomes a.c:3:0. There is still no column.
    QTest::newRow("ld with debug lines")
        << "gcc" << sh("gcc -g -c a.c b.c && gcc a.o b.o -o ab") << duplicate
        << QStringList{"error b.c:1:0 multiple definition of `shared'",
                       "error a.c:3:0 undefined reference to `foo'",
                       "note -:0:0 ld returned 1 exit status"};
    QTest::newRow("ld missing library")
        << "gcc" << QStringList{"gcc", "a.c", "-lnosuchlibrary"} << QStringList{"a.c", DuplicateB}
        << QStringList{"error -:0:0 cannot find -lnosuchlibrary",
                       "note -:0:0 ld returned 1 exit status"};
    // The row is skipped or run by the presence of ld.lld, the linker that -fuse-ld=lld selects.
    // Lld names both definitions, so the first is the error and the other a note to it.
    QTest::newRow("lld through clang")
        << "ld.lld" << sh("clang -g -c a.c b.c && clang -fuse-ld=lld a.o b.o -o ab") << duplicate
        << QStringList{"error a.c:1:0 duplicate symbol: shared", "note b.c:1:0 also defined here",
                       "note -:0:0 linker command failed"};

    // Gfortran prints the place, the source line and the message apart from each other. The (1) in
    // the message refers to a mark under the source; it stays in the text, while the place becomes
    // 3:9, the column of the plus sign.
    QTest::newRow("gfortran error")
        << "gfortran" << QStringList{"gfortran", "-c", "bad.f90"}
        << QStringList{"bad.f90", "program p\n  integer :: x\n  x = 1 +\nend program p\n"}
        << QStringList{"error bad.f90:3:9 Syntax error in expression at (1)"};
    QTest::newRow("gfortran warning")
        << "gfortran" << QStringList{"gfortran", "-Wall", "-c", "w.f90"}
        << QStringList{"w.f90", "program p\n  integer :: x\nend program p\n"}
        << QStringList{"warning w.f90:2:14 Unused variable 'x' declared at (1)"};
    // The last entry ends right after its place. As messages are compared by their start, it takes
    // a note without a place whatever its text is.
    QTest::newRow("fpc") << "fpc" << QStringList{"fpc", "hello.pas"}
                         << QStringList{"hello.pas", "program hello;\nbegin\n  writeln(x);\nend.\n"}
                         << QStringList{"error hello.pas:3:11 Identifier not found \"x\"",
                                        "note hello.pas:5:0 There were 1 errors compiling module",
                                        "note -:0:0 Compilation aborted", "note -:0:0 "};

    // The recipe in Bad.mk is indented with spaces where make wants a tab. The semicolon between
    // the commands matters: the first make fails, and with && the second would not run.
    QTest::newRow("make errors") << "make" << sh("make -f Bad.mk; make nosuch")
                                 << QStringList{"Bad.mk", "all:\n  echo spaces\n", "Makefile",
                                                "all:\n\ttrue\n"}
                                 << QStringList{
                                        "error Bad.mk:2:0 missing separator.  Stop.",
                                        // A line without a place after an error
                                        // is read as reporting on it.
                                        "note -:0:0 No rule to make target 'nosuch'.  Stop."};
    // Make's own line about the failed recipe comes after the compiler's error and is expected as
    // a note in Makefile:2, not as a second error.
    QTest::newRow("make failing recipe")
        << "make" << QStringList{"make"}
        << QStringList{"Makefile", "all:\n\tgcc -c x.c\n", "x.c", "int f(void) { return y; }\n"}
        << QStringList{"error x.c:1:22 'y' undeclared", "note x.c:1:22 each undeclared",
                       "note Makefile:2:0 [Makefile:2: all] Error 1"};
    // Ninja prints its FAILED line before the output of the command, so this note comes ahead of
    // the error and has no place.
    QTest::newRow("ninja")
        << "ninja" << QStringList{"ninja"}
        << QStringList{"build.ninja",
                       "rule cc\n  command = gcc -c $in -o $out\nbuild x.o: cc x.c\n", "x.c",
                       "int f(void) { return y; }\n"}
        << QStringList{"note -:0:0 FAILED: x.o", "error x.c:1:22 'y' undeclared",
                       "note x.c:1:22 each undeclared"};
    QTest::newRow("cmake") << "cmake"
                           << QStringList{"cmake", "-S", ".", "-B", "build", "-G", "Ninja"}
                           << QStringList{"CMakeLists.txt",
                                          "cmake_minimum_required(VERSION 3.13)\nproject(p C)\n"
                                          "message(WARNING \"watch out\")\n"
                                          "add_executable(app missing.c)\n"}
                           << QStringList{
                                  "warning CMakeLists.txt:3:0 watch out",
                                  "error CMakeLists.txt:4:0 Cannot find source file:",
                                  "error CMakeLists.txt:4:0 No SOURCES given to target: app"};

    QTest::newRow("python traceback")
        << "python3" << QStringList{"python3", "x.py"}
        << QStringList{"x.py", "def main():\n    return 1/0\n\nmain()\n"}
        << QStringList{"error x.py:2:0 ZeroDivisionError: division by zero",
                       "note x.py:4:0 called from here in <module>"};
    // The entry stops after "SyntaxError: " because the wording behind it is left open; the place
    // and the kind of error are what the row checks.
    QTest::newRow("python syntax error")
        << "python3" << QStringList{"python3", "y.py"} << QStringList{"y.py", "def f(:\n  pass\n"}
        << QStringList{"error y.py:1:0 SyntaxError: "};
    QTest::newRow("python warning")
        << "python3" << QStringList{"python3", "-W", "always", "w.py"}
        << QStringList{"w.py", "import warnings\nwarnings.warn(\"old\", DeprecationWarning)\n"}
        << QStringList{"warning w.py:2:0 DeprecationWarning: old"};

    // Analysers that print gcc's form, kept working beside the new families.
    QTest::newRow("cppcheck")
        << "cppcheck" << QStringList{"cppcheck", "--quiet", "cp.c"}
        << QStringList{"cp.c",
                       "int main(void)\n{\n    int a[2];\n    a[2] = 0;\n    return a[0];\n}\n"}
        << QStringList{"error cp.c:4:6 Array 'a[2]' accessed at index 2, which is out of bounds."};
    // The -* switches off all checks before one is switched on again, so the defaults of the
    // installed tool add nothing. The bare -- says that no compile flags follow, which spares the
    // row a compilation database.
    QTest::newRow("clang-tidy")
        << "clang-tidy"
        << QStringList{"clang-tidy", "-checks=-*,clang-analyzer-core.DivideZero", "d.c", "--"}
        << QStringList{"d.c", "int f(int x)\n{\n    int z = 0;\n    return x / z;\n}\n"}
        << QStringList{"warning d.c:4:14 Division by zero [clang-analyzer-core.DivideZero]",
                       "note d.c:3:5 'z' initialized to 0", "note d.c:4:14 Division by zero"};

    // Shells, ShellCheck's terminal form, clang's msvc form, as, odd names.
    QTest::newRow("bash") << "bash" << sh("bash s.sh; bash -c nosuchcommand_x")
                          << QStringList{"s.sh", "echo hi\nnosuchcommand_y\n"}
                          << QStringList{"error s.sh:2:0 nosuchcommand_y: command not found"};
    QTest::newRow("dash") << "dash" << QStringList{"dash", "d.sh"}
                          << QStringList{"d.sh", "echo hi\nnosuchcommand_y\n"}
                          << QStringList{"error d.sh:2:0 nosuchcommand_y: not found"};
    // The terminal form names the line in a heading and shows the column just by where the caret
    // stands under the quoted source. For "echo $1" five characters stand before the caret, which
    // gives column 6.
    QTest::newRow("shellcheck for a terminal")
        << "shellcheck" << QStringList{"shellcheck", "t.sh"} << QStringList{"t.sh", ShellScript}
        << QStringList{"note t.sh:2:6 Double quote to prevent globbing",
                       "error t.sh:3:10 Iterating over ls output is fragile",
                       "note t.sh:4:8 Double quote to prevent globbing"};
    // This form writes the place as name(line,column) and not with colons; the expected entries
    // look the same as for the usual form.
    QTest::newRow("clang msvc form")
        << "clang" << QStringList{"clang", "-fdiagnostics-format=msvc", "-Wall", "-c", "m.c"}
        << QStringList{"m.c", "int f(void) { int unused; return 0; }\nint g(void) { int x = ; }\n"}
        << QStringList{"warning m.c:1:19 unused variable 'unused'",
                       "error m.c:2:23 expected expression"};
    QTest::newRow("as") << "as" << QStringList{"as", "a.s", "-o", "a.o"}
                        << QStringList{"a.s", "foo %eax\nmovl $1\n"}
                        << QStringList{"error a.s:1:0 no such instruction",
                                       "error a.s:2:0 number of operands mismatch"};
    // The colon is both part of the file name and the separator of gcc's form. A split at the
    // first colon would give a file called weird and no line number.
    QTest::newRow("gcc with a colon in the file name")
        << "gcc" << QStringList{"gcc", "-c", "weird:name.c"}
        << QStringList{"weird:name.c", "int main(void) { int x = ; return 0; }\n"}
        << QStringList{"error weird:name.c:1:26 expected expression before ';' token"};
    // This row and the next one use the same source and expect the same entry, once from running
    // the script and once from py_compile, which reports the error in its own way.
    QTest::newRow("python indentation error")
        << "python3" << QStringList{"python3", "ind.py"}
        << QStringList{"ind.py", "def f():\n    x = 1\n      y = 2\n"}
        << QStringList{"error ind.py:3:0 IndentationError: unexpected indent"};
    QTest::newRow("py_compile indentation error")
        << "python3" << QStringList{"python3", "-m", "py_compile", "ind.py"}
        << QStringList{"ind.py", "def f():\n    x = 1\n      y = 2\n"}
        << QStringList{"error ind.py:3:0 IndentationError: unexpected indent"};
    QTest::newRow("python error raised in the library")
        << "python3" << QStringList{"python3", "j.py"}
        << QStringList{"j.py", "import json\ndef main():\n    json.loads(\"{\")\nmain()\n"}
        << QStringList{"error j.py:3:0 json.decoder.JSONDecodeError: Expecting property name",
                       "note j.py:4:0 called from here in <module>"};

    // Runtime checkers.
    QTest::newRow("AddressSanitizer")
        << "gcc" << sh("gcc -g -fsanitize=address h.c -o h && ASAN_OPTIONS=detect_leaks=0 ./h")
        << QStringList{"h.c", HeapOverflowC}
        << QStringList{"error h.c:5:0 AddressSanitizer: heap-buffer-overflow on address",
                       "note h.c:4:0 allocated by thread T0 here: in main"};
    // Both settings are given outright, so that the result does not depend on the environment:
    // leak detection is switched on, and LSAN_OPTIONS is emptied in case the caller has it set.
    QTest::newRow("LeakSanitizer")
        << "gcc"
        << sh("gcc -g -fsanitize=address l.c -o l && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS= ./l")
        << QStringList{"l.c", LeakC}
        << QStringList{"error l.c:2:0 LeakSanitizer: Direct leak of 40 byte(s) in 1 object(s)",
                       "note l.c:3:0 in main"};
    // The stack is switched off here and on in the row after it, so the two together cover the
    // message alone and the message followed by its frames.
    QTest::newRow("UBSan")
        << "gcc"
        << sh("gcc -g -fsanitize=undefined u.c -o u && UBSAN_OPTIONS=print_stacktrace=0 ./u")
        << QStringList{"u.c", OverflowC}
        << QStringList{"error u.c:2:57 runtime error: signed integer overflow"};
    QTest::newRow("UBSan with its stack")
        << "clang"
        << sh("clang -g -fsanitize=undefined u.c -o u && UBSAN_OPTIONS=print_stacktrace=1 ./u")
        << QStringList{"u.c", OverflowC}
        << QStringList{"error u.c:2:57 runtime error: signed integer overflow",
                       "note u.c:2:57 in main"};
    QTest::newRow("valgrind") << "valgrind"
                              << sh("gcc -g h.c -o h && valgrind --leak-check=full ./h")
                              << QStringList{"h.c", HeapOverflowC}
                              << QStringList{
                                     "error h.c:5:0 Invalid write of size 4",
                                     "note h.c:4:0 Address 0x",
                                     "error h.c:6:0 8 bytes in 1 blocks are definitely lost"};
    // With -q valgrind leaves out its banner and summary, so the errors must be recognised without
    // those lines around them.
    QTest::newRow("valgrind quiet")
        << "valgrind" << sh("gcc -g h.c -o h && valgrind -q --leak-check=full ./h")
        << QStringList{"h.c", HeapOverflowC}
        << QStringList{"error h.c:5:0 Invalid write of size 4", "note h.c:4:0 Address 0x",
                       "error h.c:6:0 8 bytes in 1 blocks are definitely lost"};
    QTest::newRow("go panic")
        << "go" << QStringList{"go", "run", "p.go"}
        << QStringList{"p.go", "package main\n\nfunc at(a []int) int {\n\treturn a[5]\n}\n\n"
                               "func main() {\n\tat(nil)\n}\n"}
        << QStringList{"error p.go:4:0 panic: runtime error: index out of range [5] with length 0",
                       "note p.go:8:0 in main.main()"};
    // A go.mod is written beside the test because "./..." is resolved within a module. The message
    // is "got 2", the value of 1+1 put in for %d.
    QTest::newRow("go test")
        << "go" << sh("go test ./...")
        << QStringList{"go.mod", "module ex\n\ngo 1.19\n", "x_test.go",
                       "package ex\n\nimport \"testing\"\n\nfunc TestX(t *testing.T) {\n"
                       "\tif 1+1 != 3 {\n\t\tt.Errorf(\"got %d\", 1+1)\n\t}\n}\n"}
        << QStringList{"error x_test.go:7:0 got 2"};
    const QStringList panicking{"p.rs", "fn main() {\n    let v: Vec<i32> = Vec::new();\n"
                                        "    let i = v[3];\n    println!(\"{}\", i);\n}\n"};
    // Rust 1.73 moved the message to a line of its own and later versions
    // name another column: the row checks the place's line only.
    QTest::newRow("rust panic") << "rustc" << sh("rustc -o p p.rs && RUST_BACKTRACE=0 ./p")
                                << panicking << QStringList{"error p.rs:3:1"};
    // Names rustc by its full path, so a different one found first in PATH is not used. That
    // allows an exact column and message, where the row above leaves both open.
    QTest::newRow("rust panic, message quoted")
        << "/usr/bin/rustc" << sh("/usr/bin/rustc -o p p.rs && RUST_BACKTRACE=0 ./p") << panicking
        << QStringList{"error p.rs:3:13 index out of bounds: the len is 0 but the index is 3"};
    // Test frameworks, alone and under ctest.
    QTest::newRow("GoogleTest") << "g++"
                                << sh("g++ g.cpp -o g -lgtest -lgtest_main -pthread && ./g")
                                << QStringList{"g.cpp", GoogleTestCpp}
                                << QStringList{"error g.cpp:4:0 Expected equality of these values:",
                                               "error g.cpp:5:0 Value of: false"};
    // With -V, ctest puts the number of the test in front of each line of output, and the same two
    // errors must still be found behind it. The output of configuring and building goes to
    // /dev/null so that the recognisers see just the test run.
    QTest::newRow("GoogleTest under ctest -V")
        << "ctest"
        << sh("cmake -S . -B b -G Ninja >/dev/null && cmake --build b >/dev/null && "
              "ctest --test-dir b -V")
        << QStringList{"CMakeLists.txt",
                       "cmake_minimum_required(VERSION 3.16)\nproject(p CXX)\nenable_testing()\n"
                       "find_package(GTest REQUIRED)\nadd_executable(g g.cpp)\n"
                       "target_link_libraries(g GTest::gtest_main)\nadd_test(NAME g COMMAND g)\n",
                       "g.cpp", GoogleTestCpp}
        << QStringList{"error g.cpp:4:0 Expected equality of these values:",
                       "error g.cpp:5:0 Value of: false"};
    QTest::newRow("Catch2") << "g++" << sh("g++ c.cpp -o c && ./c")
                            << QStringList{"c.cpp", Catch2Cpp}
                            << QStringList{"error c.cpp:5:0 CHECK( 1 + 1 == 3 )",
                                           "error c.cpp:6:0 REQUIRE( 2 == 3 )"};
    // Moc is called by hand at its place in the Qt 6 folder, since no build system does it here;
    // its output must exist before g++ reads the include at the end of the source.
    QTest::newRow("QtTest")
        << "g++"
        << sh("/usr/lib/qt6/libexec/moc tst_x.cpp -o tst_x.moc && "
              "g++ -fPIC $(pkg-config --cflags Qt6Test) tst_x.cpp -o tst_x "
              "$(pkg-config --libs Qt6Test) && ./tst_x")
        << QStringList{"tst_x.cpp", QtTestCpp}
        << QStringList{"error tst_x.cpp:6:0 TestX::adds() Compared values are not the same",
                       "error tst_x.cpp:9:0 TestX::verify() '1 == 2' returned FALSE."};
    // Pytest shows the assertion with its values, so "add(1, 1) == 3" is expected as "assert 2 ==
    // 3". Switching off the cache plugin keeps pytest from writing its cache folder.
    QTest::newRow("pytest") << "pytest"
                            << QStringList{"pytest", "-p", "no:cacheprovider", "test_x.py"}
                            << QStringList{"test_x.py", PytestPy}
                            << QStringList{"error test_x.py:6:0 assert 2 == 3",
                                           "error test_x.py:10:0 ValueError: bad",
                                           "note test_x.py:14:0 called from here"};
    QTest::newRow("pytest short tracebacks")
        << "pytest" << QStringList{"pytest", "-p", "no:cacheprovider", "--tb=short", "test_x.py"}
        << QStringList{"test_x.py", PytestPy}
        << QStringList{"error test_x.py:6:0 assert 2 == 3", "error test_x.py:10:0 ValueError: bad",
                       "note test_x.py:14:0 called from here in test_raise"};

    // Linters and other tools.
    QTest::newRow("flake8") << "flake8" << QStringList{"flake8", "lint.py"}
                            << QStringList{"lint.py", LintPy}
                            << QStringList{"warning lint.py:1:1 F401 'os' imported but unused",
                                           "warning lint.py:2:1 E302", "warning lint.py:2:7 E201",
                                           "warning lint.py:3:3 E111",
                                           "error lint.py:3:10 F821 undefined name"};
    // Pylint counts columns from 0 and the diagnostics count from 1: the missing docstring it
    // reports at 1:0 is expected at 1:1. The letter in front of the number decides the severity: E
    // is an error, W a warning and C a note.
    QTest::newRow("pylint") << "pylint" << QStringList{"pylint", "--persistent=n", "lint.py"}
                            << QStringList{"lint.py", LintPy}
                            << QStringList{
                                   "warning lint.py:3:1 W0311: Bad indentation",
                                   "note lint.py:1:1 C0114: Missing module docstring",
                                   "note lint.py:2:1 C0116",
                                   "note lint.py:2:1 C0103",
                                   "note lint.py:2:8 C0103",
                                   "error lint.py:3:10 E0602: Undefined variable 'undefined_name'",
                                   "warning lint.py:2:8 W0613",
                                   "warning lint.py:1:1 W0611"};
    const QStringList typeScript{"a.ts", "let x: string = 1;\nconsole.log(y);\n"};
    // One list for the plain and the pretty output of tsc: the two differ in colour and layout,
    // but must give the same places and messages.
    const QStringList typeScriptExpected{
        "error a.ts:1:5 TS2322: Type 'number' is not assignable to type 'string'.",
        "error a.ts:2:13 TS2304: Cannot find name 'y'."};
    QTest::newRow("tsc") << "tsc" << QStringList{"tsc", "--noEmit", "a.ts"} << typeScript
                         << typeScriptExpected;
    QTest::newRow("tsc pretty") << "tsc" << QStringList{"tsc", "--noEmit", "--pretty", "a.ts"}
                                << typeScript << typeScriptExpected;
    // In nonstopmode TeX goes on after an error and does not wait for an answer at the terminal,
    // which would hold up the test. The other option makes it begin errors with file:line:, where
    // the place is read from.
    QTest::newRow("pdflatex") << "pdflatex"
                              << QStringList{"pdflatex", "-interaction=nonstopmode",
                                             "-file-line-error", "doc.tex"}
                              << QStringList{"doc.tex", "\\documentclass{article}\n\\begin{"
                                                        "document}\nHello \\foo\n\\end{document}\n"}
                              << QStringList{"error doc.tex:3:0 Undefined control sequence."};
    QTest::newRow("meson")
        << "meson" << QStringList{"meson", "setup", "build"}
        << QStringList{"meson.build",
                       "project('p', 'c')\nwarning('careful')\nexecutable('a', 'nosuch.c')\n"}
        << QStringList{"warning meson.build:2:0 careful",
                       "error meson.build:3:1 File nosuch.c does not exist."};
    QTest::newRow("meson syntax error")
        << "meson" << QStringList{"meson", "setup", "build"}
        << QStringList{"meson.build", "project('p', 'c')\nfoo(\n"}
        << QStringList{"error meson.build:2:5 Expecting rparen got eof."};
    QTest::newRow("qmake") << "qmake6" << QStringList{"qmake6", "x.pro"}
                           << QStringList{"x.pro", "TEMPLATE = app\nSOURCES = a.cpp\nfoo(\n"}
                           << QStringList{
                                  "error x.pro:3:0 Missing closing parenthesis in function call"};
    QTest::newRow("uic")
        << "/usr/lib/qt6/libexec/uic"
        << QStringList{"/usr/lib/qt6/libexec/uic", "f.ui", "-o", "f.h"}
        << QStringList{"f.ui", "<ui version=\"4.0\">\n<widget class=\"QWidget\" name=\"Form\">\n"
                               "</wdget>\n</ui>\n"}
        << QStringList{"error f.ui:3:8 Opening and ending tag mismatch."};

    // javac is not installed by the bootstrap: its row runs where it is present.
    QTest::newRow("rustc")
        << "rustc" << QStringList{"rustc", "m.rs"}
        << QStringList{"m.rs", "fn main() {\n    let y = 1;\n    println!(\"{}\", x);\n}\n"}
        << QStringList{"error m.rs:3:20 cannot find value `x` in this scope"};
    // Javac names a line but no column, so the column is 0 although the semicolon is missing at a
    // definite spot.
    QTest::newRow("javac")
        << "javac" << QStringList{"javac", "Hello.java"}
        << QStringList{"Hello.java",
                       "public class Hello {\n  public static void main(String[] a) {\n"
                       "    int x = 1\n  }\n}\n"}
        << QStringList{"error Hello.java:3:0 ';' expected"};
    QTest::newRow("shellcheck") << "shellcheck" << QStringList{"shellcheck", "-f", "gcc", "s.sh"}
                                << QStringList{"s.sh", "#!/bin/sh\necho $1\n"}
                                << QStringList{"note s.sh:2:6 Double quote to prevent globbing"};
    QTest::newRow("go") << "go" << QStringList{"go", "vet", "x.go"}
                        << QStringList{"x.go", "package main\n\nfunc main() {\n\ty := 1\n}\n"}
                        // Go 1.19 says "y declared but not used", later ones
                        // "declared and not used: y".
                        << QStringList{"error x.go:4:2 "};
}

// Runs one row: writes its sources into a new folder, runs the tool there, turns the raw output
// into diagnostics and compares these with the expected list. The exit status is not looked at
// here, as most of these tools are meant to fail on such sources.
void TestRecognisers::realToolOutput()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, command);
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    // A missing tool skips its row and does not fail it, so the table can name more tools than one
    // machine has.
    if (!ToolRun::installed(tool))
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QMap<QString, QByteArray> sources;
    // The list is read in pairs of name and text. The bound i + 1 keeps files.at(i + 1) inside the
    // list, and an empty list, as in the "gcc driver" row, writes no file at all.
    for (qsizetype i = 0; i + 1 < files.size(); i += 2)
        sources.insert(files.at(i), files.at(i + 1).toUtf8());
    QVERIFY(ToolRun::writeFiles(folder.path(), sources));
    const ToolRun::Output output = ToolRun::run(folder.path(), command);
    QVERIFY2(output.ran, qPrintable(command.join(u' ')));
    const auto found = ToolRun::diagnose(output.bytes, folder.path());
    const QString difference = ToolRun::mismatch(found, expected, folder.path());
    // The raw output is added to the message, because a mismatch often means that the installed
    // tool words something differently, and that can be seen only in what it printed.
    QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral("\noutput:\n") +
                                              QString::fromUtf8(output.bytes)));
    // The compact form compares names as text; this checks in addition that each named file was
    // found on disk. Object files, such as b.o in the linker row, are left out.
    for (const Diagnostic &d : found) {
        if (d.hasFile() && !d.fileText.endsWith(QLatin1String(".o")))
            QVERIFY2(d.fileFound(), qPrintable(d.path));
    }
}

// Places and severities are expected as in the English rows, while the messages are in the tool's
// language. A recogniser that looks for the English word "error" or "warning" alone would miss
// these lines.
void TestRecognisers::translatedToolOutput_data()
{
    QTest::addColumn<QString>("locale");       // generated for the run
    QTest::addColumn<QString>("catalogue");    // the message catalogue the tool reads
    QTest::addColumn<QStringList>("command");  // run in the folder
    QTest::addColumn<QStringList>("files");    // name, text, name, text, ...
    QTest::addColumn<QStringList>("expected"); // ToolRun::compact, message by its start

    // Gcc's catalogue carries the major number of the compiler in its name. Where this file is not
    // there, the rows that name it are skipped; after a change of compiler the number has to be
    // changed here too.
    const QString gccDe = QStringLiteral("/usr/share/locale/de/LC_MESSAGES/gcc-12.mo");
    const QString makeDe = QStringLiteral("/usr/share/locale/de/LC_MESSAGES/make.mo");
    const QStringList broken{"x.c", "int main(void)\n{\n    int unused;\n    return 0\n}\n"};
    QTest::newRow("gcc, German")
        << "de_DE.UTF-8" << gccDe << QStringList{"gcc", "-Wall", "-c", "x.c"} << broken
        << QStringList{"error x.c:4:13 expected \u00bb;\u00ab before",
                       "warning x.c:3:9 Variable \u00bbunused\u00ab wird nicht verwendet"};
    // No source is written, as in the English "gcc driver" row: the message has no place, so what
    // is recognised is the driver's own line with its translated wording.
    QTest::newRow("gcc driver, German")
        << "de_DE.UTF-8" << gccDe << QStringList{"gcc", "-c", "nothere.c"} << QStringList{}
        << QStringList{"error -:0:0 nothere.c: Datei oder Verzeichnis nicht gefunden"};
    QTest::newRow("gcc, Chinese") << "zh_CN.UTF-8"
                                  << QStringLiteral("/usr/share/locale/zh_CN/LC_MESSAGES/gcc-12.mo")
                                  << QStringList{"gcc", "-Wall", "-c", "x.c"} << broken
                                  << QStringList{"error x.c:4:13 expected",
                                                 "warning x.c:3:9 \u672a\u4f7f\u7528"};
    // Two compilations in one row, one with an error and one with a warning. The semicolon lets
    // the second run although the first fails.
    QTest::newRow("gfortran, German")
        << "de_DE.UTF-8" << gccDe << sh("gfortran -c bad.f90; gfortran -Wall -c w.f90")
        << QStringList{"bad.f90", "program p\n  integer :: x\n  x = 1 +\nend program p\n", "w.f90",
                       "program p\n  integer :: x\nend program p\n"}
        << QStringList{"error bad.f90:3:9 Syntaxfehler in Ausdruck",
                       "warning w.f90:2:14 Ungenutzte Variable"};
    QTest::newRow("make, German")
        << "de_DE.UTF-8" << makeDe << sh("make -f Bad.mk; make nosuch")
        << QStringList{"Bad.mk", "all:\n  echo spaces\n", "Makefile", "all:\n\ttrue\n"}
        << QStringList{"error Bad.mk:2:0 Fehlender Trenner.  Schluss.",
                       "note -:0:0 Keine Regel, um \u201enosuch\u201c zu erstellen.  Schluss."};
    // The folder make enters is read in German too: x.c is sub's.
    QTest::newRow("make entering a folder, German")
        << "de_DE.UTF-8" << makeDe << QStringList{"make", "-C", "sub"}
        << QStringList{"sub/Makefile", "all:\n\tgcc -c x.c\n", "sub/x.c",
                       "int f(void) { return y; }\n"}
        << QStringList{"error sub/x.c:1:22 \u00bby\u00ab nicht deklariert",
                       "note sub/x.c:1:22 jeder nicht deklarierte Bezeichner",
                       "note sub/Makefile:2:0 [Makefile:2: all] Fehler 1"};
}

// Follows the same steps as realToolOutput, with more conditions in front: the tool, its catalogue
// and a locale in which it will speak that language. If any is missing the tool could not be run
// or would print English, so the row is skipped.
void TestRecognisers::translatedToolOutput()
{
    QFETCH(QString, locale);
    QFETCH(QString, catalogue);
    QFETCH(QStringList, command);
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    if (!ToolRun::installed(command.constFirst()))
        QSKIP(qPrintable(command.constFirst() + QStringLiteral(" is not installed")));
    // Checked before the locale is made, since running localedef takes far longer than looking for
    // a file.
    if (!QFileInfo::exists(catalogue))
        QSKIP(qPrintable(catalogue + QStringLiteral(" is not installed")));
    const QString locales = localeFolder(locale);
    if (locales.isEmpty())
        QSKIP(qPrintable(QStringLiteral("localedef cannot make ") + locale));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QMap<QString, QByteArray> sources;
    for (qsizetype i = 0; i + 1 < files.size(); i += 2)
        sources.insert(files.at(i), files.at(i + 1).toUtf8());
    QVERIFY(ToolRun::writeFiles(folder.path(), sources));
    // LOCPATH leads to the locale made for this run and LC_ALL selects it over other settings.
    // LANGUAGE picks the catalogue, but gettext ignores it while the locale is C, so it would not
    // be enough alone. From de_DE the search falls back to de, where the German catalogues lie.
    const ToolRun::Output output =
        ToolRun::run(folder.path(), command,
                     {{QStringLiteral("LOCPATH"), locales},
                      {QStringLiteral("LC_ALL"), locale},
                      {QStringLiteral("LANGUAGE"), locale.section(u'.', 0, 0)}});
    QVERIFY2(output.ran, qPrintable(command.join(u' ')));
    const auto found = ToolRun::diagnose(output.bytes, folder.path());
    const QString difference = ToolRun::mismatch(found, expected, folder.path());
    QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral("\noutput:\n") +
                                              QString::fromUtf8(output.bytes)));
}

// Checks the links between the three diagnostics that the table row "gcc include chain" compares
// as text: which one owns the others, the function the error is in, and where each stood in the
// output.
void TestRecognisers::includeChainAndScopeBelongToTheirError()
{
    QTemporaryDir folder;
    QVERIFY(ToolRun::writeFiles(folder.path(), {{"util.h", UtilH}, {"main.c", IncludingC}}));
    const ToolRun::Output output = ToolRun::run(
        folder.path(), {QStringLiteral("gcc"), QStringLiteral("-c"), QStringLiteral("main.c")});
    QVERIFY(output.ran);
    const auto found = ToolRun::diagnose(output.bytes, folder.path());
    // Checked before the entries are used: QCOMPARE leaves the function when it fails, so found[2]
    // is not read from a shorter list. The size_t matches the type of size(), as QCOMPARE wants
    // both sides alike.
    QCOMPARE(found.size(), size_t(3));
    QCOMPARE(found[0].scope, QStringLiteral("In function 'helper'"));
    // -1 means that a diagnostic belongs to no other. In the others, parent is the index of the
    // owning entry in the same list, here 0.
    QCOMPARE(found[0].parent, -1);
    QCOMPARE(found[1].parent, 0); // the include chain, held for the error
    QCOMPARE(found[2].parent, 0); // the note after it
    // The chain came first in the output: the error keeps its own line.
    QVERIFY(found[1].outputLine < found[0].outputLine);
    // With the check before it, this shows that the order of the list is not that of the output:
    // the chain is printed first, then the error, then the note, but the error has index 0.
    QVERIFY(found[2].outputLine > found[0].outputLine);
}

// Does for g++ templates what the test above does for includes: the "In instantiation of" and
// "required from here" lines are printed ahead of the error, yet both must end up as its children.
void TestRecognisers::instantiationChainLeadsToItsError()
{
    QTemporaryDir folder;
    QVERIFY(ToolRun::writeFiles(folder.path(), {{"t.cpp", TemplateCpp}}));
    const ToolRun::Output output = ToolRun::run(
        folder.path(), {QStringLiteral("g++"), QStringLiteral("-c"), QStringLiteral("t.cpp")});
    QVERIFY(output.ran);
    const auto found = ToolRun::diagnose(output.bytes, folder.path());
    QCOMPARE(found.size(), size_t(3));
    // Tells that index 0 is the error itself, which gives the two parent checks below their
    // meaning.
    QCOMPARE(found[0].severity, Diagnostic::Severity::Error);
    QCOMPARE(found[1].parent, 0);
    QCOMPARE(found[2].parent, 0);
}

// Starts the tests with a QCoreApplication, which is enough for QProcess and needs no display.
QTEST_GUILESS_MAIN(TestRecognisers)
#include "test_recognisers.moc"
