// The recognisers on the output of the real tools, run on small broken
// sources: one table row per tool and form.
#include "toolrun.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray UtilH = "static int helper(void) { return undefined_thing; }\n";
const QByteArray IncludingC = "#include \"util.h\"\nint main(void) { return 0; }\n";
const QByteArray TemplateCpp =
    "template <typename T> void f(T t) { t.nope(); }\nint main() { f(1); }\n";
const QByteArray DuplicateA =
    "int shared = 1;\nvoid foo(void);\nint main(void) { foo(); return 0; }\n";
const QByteArray DuplicateB = "int shared = 2;\n";

QStringList sh(const QString &script)
{
    return {QStringLiteral("sh"), QStringLiteral("-c"), script};
}

} // namespace

class TestRecognisers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realToolOutput_data();
    void realToolOutput();
    void includeChainAndScopeBelongToTheirError();
    void instantiationChainLeadsToItsError();
};

void TestRecognisers::realToolOutput_data()
{
    QTest::addColumn<QString>("tool");         // what must be installed
    QTest::addColumn<QStringList>("command");  // run in the folder
    QTest::addColumn<QStringList>("files");    // name, text, name, text, ...
    QTest::addColumn<QStringList>("expected"); // ToolRun::compact, message by its start

    const QStringList includeFiles{"util.h", UtilH, "main.c", IncludingC};
    const QStringList includeExpected{
        "error util.h:1:34 'undefined_thing' undeclared",
        "note main.c:1:0 In file included from",
        "note util.h:1:34 each undeclared identifier is reported only once",
    };
    QTest::newRow("gcc include chain")
        << "gcc" << QStringList{"gcc", "-c", "main.c"} << includeFiles << includeExpected;
    QTest::newRow("gcc in colour")
        << "gcc" << QStringList{"gcc", "-fdiagnostics-color=always", "-c", "main.c"} << includeFiles
        << includeExpected;
    QTest::newRow("gcc warning and error")
        << "gcc" << QStringList{"gcc", "-Wall", "-c", "x.c"}
        << QStringList{"x.c", "int main(void)\n{\n    int unused;\n    return 0\n}\n"}
        << QStringList{"error x.c:4:13 expected ';' before '}' token",
                       "warning x.c:3:9 unused variable 'unused'"};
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
    QTest::newRow("gcc driver") << "gcc" << QStringList{"gcc", "-c", "nothere.c"} << QStringList{}
                                << QStringList{"error -:0:0 nothere.c: No such file or directory"};

    const QStringList duplicate{"a.c", DuplicateA, "b.c", DuplicateB};
    QTest::newRow("ld through gcc")
        << "gcc" << sh("gcc -c a.c b.c && gcc a.o b.o -o ab") << duplicate
        << QStringList{"error b.o:0:0 multiple definition of `shared'; a.o:(.data+0x0): first",
                       "error a.c:0:0 undefined reference to `foo'",
                       "note -:0:0 ld returned 1 exit status"};
    QTest::newRow("ld with debug lines")
        << "gcc" << sh("gcc -g -c a.c b.c && gcc a.o b.o -o ab") << duplicate
        << QStringList{"error b.c:1:0 multiple definition of `shared'",
                       "error a.c:3:0 undefined reference to `foo'",
                       "note -:0:0 ld returned 1 exit status"};
    QTest::newRow("ld missing library")
        << "gcc" << QStringList{"gcc", "a.c", "-lnosuchlibrary"} << QStringList{"a.c", DuplicateB}
        << QStringList{"error -:0:0 cannot find -lnosuchlibrary",
                       "note -:0:0 ld returned 1 exit status"};
    QTest::newRow("lld through clang")
        << "ld.lld" << sh("clang -g -c a.c b.c && clang -fuse-ld=lld a.o b.o -o ab") << duplicate
        << QStringList{"error a.c:1:0 duplicate symbol: shared", "note b.c:1:0 also defined here",
                       "note -:0:0 linker command failed"};

    QTest::newRow("gfortran error")
        << "gfortran" << QStringList{"gfortran", "-c", "bad.f90"}
        << QStringList{"bad.f90", "program p\n  integer :: x\n  x = 1 +\nend program p\n"}
        << QStringList{"error bad.f90:3:9 Syntax error in expression at (1)"};
    QTest::newRow("gfortran warning")
        << "gfortran" << QStringList{"gfortran", "-Wall", "-c", "w.f90"}
        << QStringList{"w.f90", "program p\n  integer :: x\nend program p\n"}
        << QStringList{"warning w.f90:2:14 Unused variable 'x' declared at (1)"};
    QTest::newRow("fpc") << "fpc" << QStringList{"fpc", "hello.pas"}
                         << QStringList{"hello.pas", "program hello;\nbegin\n  writeln(x);\nend.\n"}
                         << QStringList{"error hello.pas:3:11 Identifier not found \"x\"",
                                        "note hello.pas:5:0 There were 1 errors compiling module",
                                        "note -:0:0 Compilation aborted", "note -:0:0 "};

    QTest::newRow("make errors") << "make" << sh("make -f Bad.mk; make nosuch")
                                 << QStringList{"Bad.mk", "all:\n  echo spaces\n", "Makefile",
                                                "all:\n\ttrue\n"}
                                 << QStringList{
                                        "error Bad.mk:2:0 missing separator.  Stop.",
                                        // A line without a place after an error
                                        // is read as reporting on it.
                                        "note -:0:0 No rule to make target 'nosuch'.  Stop."};
    QTest::newRow("make failing recipe")
        << "make" << QStringList{"make"}
        << QStringList{"Makefile", "all:\n\tgcc -c x.c\n", "x.c", "int f(void) { return y; }\n"}
        << QStringList{"error x.c:1:22 'y' undeclared", "note x.c:1:22 each undeclared",
                       "note Makefile:2:0 [Makefile:2: all] Error 1"};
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
    QTest::newRow("python syntax error")
        << "python3" << QStringList{"python3", "y.py"} << QStringList{"y.py", "def f(:\n  pass\n"}
        << QStringList{"error y.py:1:0 SyntaxError: "};
    QTest::newRow("python warning")
        << "python3" << QStringList{"python3", "-W", "always", "w.py"}
        << QStringList{"w.py", "import warnings\nwarnings.warn(\"old\", DeprecationWarning)\n"}
        << QStringList{"warning w.py:2:0 DeprecationWarning: old"};

    // Not installed by the bootstrap; they run where they are present.
    QTest::newRow("rustc")
        << "rustc" << QStringList{"rustc", "m.rs"}
        << QStringList{"m.rs", "fn main() {\n    let y = 1;\n    println!(\"{}\", x);\n}\n"}
        << QStringList{"error m.rs:3:20 cannot find value `x` in this scope"};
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
                        << QStringList{"error x.go:4:2 declared and not used: y"};
}

void TestRecognisers::realToolOutput()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, command);
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    if (!ToolRun::installed(tool))
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QMap<QString, QByteArray> sources;
    for (qsizetype i = 0; i + 1 < files.size(); i += 2)
        sources.insert(files.at(i), files.at(i + 1).toUtf8());
    QVERIFY(ToolRun::writeFiles(folder.path(), sources));
    const ToolRun::Output output = ToolRun::run(folder.path(), command);
    QVERIFY2(output.ran, qPrintable(command.join(u' ')));
    const auto found = ToolRun::diagnose(output.bytes, folder.path());
    const QString difference = ToolRun::mismatch(found, expected, folder.path());
    QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral("\noutput:\n") +
                                              QString::fromUtf8(output.bytes)));
    for (const Diagnostic &d : found) {
        if (d.hasFile() && !d.fileText.endsWith(QLatin1String(".o")))
            QVERIFY2(d.fileFound(), qPrintable(d.path));
    }
}

void TestRecognisers::includeChainAndScopeBelongToTheirError()
{
    QTemporaryDir folder;
    QVERIFY(ToolRun::writeFiles(folder.path(), {{"util.h", UtilH}, {"main.c", IncludingC}}));
    const ToolRun::Output output = ToolRun::run(
        folder.path(), {QStringLiteral("gcc"), QStringLiteral("-c"), QStringLiteral("main.c")});
    QVERIFY(output.ran);
    const auto found = ToolRun::diagnose(output.bytes, folder.path());
    QCOMPARE(found.size(), size_t(3));
    QCOMPARE(found[0].scope, QStringLiteral("In function 'helper'"));
    QCOMPARE(found[0].parent, -1);
    QCOMPARE(found[1].parent, 0); // the include chain, held for the error
    QCOMPARE(found[2].parent, 0); // the note after it
    // The chain came first in the output: the error keeps its own line.
    QVERIFY(found[1].outputLine < found[0].outputLine);
    QVERIFY(found[2].outputLine > found[0].outputLine);
}

void TestRecognisers::instantiationChainLeadsToItsError()
{
    QTemporaryDir folder;
    QVERIFY(ToolRun::writeFiles(folder.path(), {{"t.cpp", TemplateCpp}}));
    const ToolRun::Output output = ToolRun::run(
        folder.path(), {QStringLiteral("g++"), QStringLiteral("-c"), QStringLiteral("t.cpp")});
    QVERIFY(output.ran);
    const auto found = ToolRun::diagnose(output.bytes, folder.path());
    QCOMPARE(found.size(), size_t(3));
    QCOMPARE(found[0].severity, Diagnostic::Severity::Error);
    QCOMPARE(found[1].parent, 0);
    QCOMPARE(found[2].parent, 0);
}

QTEST_GUILESS_MAIN(TestRecognisers)
#include "test_recognisers.moc"
