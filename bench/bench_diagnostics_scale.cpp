// Diagnostics of every family and at scale, in the output window.
// diagnostics-mixed: a 15 MB log mixing the output of every family the
// recognisers know (gcc, make with sub-makes, ninja, CMake, Python, rustc,
// ld, fpc, javac, go, ShellCheck) with plain lines, printed by `cat` into
// the shown window until the last line is painted and the list is
// complete; with recognition against without.
// diagnostics-1m: a run printing 1,000,000 diagnostics, likewise.
// diagnostics-1m-rerun-stall: that run started again while the list holds
// all of them: the longest gap of a 10 ms timer against 50 ms.

#include "app/output/frmexec.h"
#include "app/output/outputdiagnostics.h"
#include "app/output/outputview.h"
#include "app/output/problemsmodel.h"
#include "app/output/problemsview.h"
#include "app/run/execution.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "outputbench.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr qint64 MixedBytes = 15 * 1024 * 1024;
constexpr int Million = 1000000;
constexpr int Runs = 3;

// One block of each family's output (n makes its names its own).
QByteArray familyBlock(int family, const QByteArray &n)
{
    switch (family) {
    case 0:
        return "src/a" + n + ".c: In function 'f" + n + "':\nsrc/a" + n +
               ".c:12:9: warning: unused variable 'x' [-Wunused-variable]\n   12 |     int x;\n"
               "      |         ^\n";
    case 1:
        return "make[1]: Entering directory '/w/sub" + n + "'\ngcc -c b" + n + ".c\nb" + n +
               ".c:3:5: error: expected ';' before '}' token\nmake[1]: *** [Makefile:4: b" + n +
               ".o] Error 1\nmake[1]: Leaving directory '/w/sub" + n + "'\n";
    case 2:
        return "[1/3] Building C object c" + n + ".o\nFAILED: c" + n + ".o\nc" + n +
               ".c:1:22: error: 'y' undeclared\nninja: build stopped: subcommand failed.\n";
    case 3:
        return "CMake Warning at cmake/Helpers" + n +
               ".cmake:3 (message):\n  A message that goes on\n  over two lines.\n\n\n";
    case 4:
        return "Traceback (most recent call last):\n  File \"t" + n +
               ".py\", line 4, in <module>\n    main()\n  File \"t" + n +
               ".py\", line 2, in main\n    return 1/0\nZeroDivisionError: division by zero\n";
    case 5:
        return "error[E0425]: cannot find value `x` in this scope\n --> src/m" + n +
               ".rs:3:20\n  |\n3 |     println!(\"{}\", x);\n  |                    ^\n";
    case 6:
        return "/usr/bin/ld: obj/d" + n + ".o: in function `main':\nd" + n +
               ".c:(.text+0x9): undefined reference to `foo'\ncollect2: error: ld returned 1 "
               "exit status\n";
    case 7:
        return "p" + n + ".pas(3,11) Error: Identifier not found \"x\"\np" + n +
               ".pas(5) Fatal: There were 1 errors compiling module, stopping\nFatal: "
               "Compilation aborted\n";
    case 8:
        return "H" + n + ".java:3: error: ';' expected\n    int x = 1\n             ^\n1 error\n";
    case 9:
        return "# example\n./g" + n + ".go:4:2: declared and not used: y\n";
    case 10:
        return "s" + n + ".sh:2:6: note: Double quote to prevent globbing [SC2086]\n";
    default:
        break;
    }
    return {};
}

// The mixed log: every family in turn, between plain lines.
bool writeMixedLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (int i = 0; text.size() < MixedBytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        for (int plain = 0; plain < 20; ++plain)
            text += "gcc -c -O2 -Wall -Iinclude -o build/obj/file" + n + ".o src/file" + n + ".c\n";
        text += familyBlock(i % 11, n);
    }
    return file.write(text) == text.size();
}

bool writeMillion(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (int i = 0; i < Million; ++i) {
        text += "lib/part" + QByteArray::number(i % 13) + ".c:" + QByteArray::number(i % 900 + 1) +
                ":3: warning: comparison of integer expressions of different signedness\n";
        if (text.size() > (1 << 22)) {
            if (file.write(text) != text.size())
                return false;
            text.clear();
        }
    }
    return file.write(text) == text.size();
}

int fail(const char *what)
{
    return BenchSupport::fail("bench_diagnostics_scale", what);
}

// Medians of runs of path without and with recognition; the check says
// whether a run with recognition listed what it should.
bool compare(Execution &runner, const QString &path, const std::function<bool()> &listed,
             double *offMs, double *onMs)
{
    const ProblemsModel *model = runner.form()->lstProblems->model();
    BenchSupport::TurnSamples times;
    const bool allRan = BenchSupport::sampleInTurn(
        Runs,
        [&] {
            runner.diagnostics().setRecognition(false);
            const double ms = OutputBench::catRunMs(runner, path);
            return model->rowCount() == 0 ? ms : -1;
        },
        [&] {
            runner.diagnostics().setRecognition(true);
            const double ms = OutputBench::catRunMs(runner, path);
            return listed() ? ms : -1;
        },
        &times);
    *offMs = BenchSupport::median(times.first);
    *onMs = BenchSupport::median(times.second);
    return allRan;
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString mixed = dir.filePath(QStringLiteral("mixed.log"));
    const QString million = dir.filePath(QStringLiteral("million.log"));
    if (!dir.isValid() || !writeMixedLog(mixed) || !writeMillion(million))
        return fail("cannot write the logs");
    // The runs' folder is a project's, not the bench's: bare names in the
    // output are looked for below it.
    QDir::setCurrent(dir.path());

    Execution runner;
    runner.Show();
    frmExec *window = runner.form();
    window->resize(900, 700);
    BenchWindow::waitUntilExposed(*window);
    const ProblemsModel *model = window->lstProblems->model();

    double mixedOff = 0, mixedOn = 0;
    if (!compare(
            runner, mixed,
            [&] {
                // Every family's block gives at least one error or warning.
                return model->count(Diagnostic::Severity::Error) +
                           model->count(Diagnostic::Severity::Warning) >
                       1000;
            },
            &mixedOff, &mixedOn))
        return fail("a mixed run failed or listed too little");

    double millionOff = 0, millionOn = 0;
    if (!compare(
            runner, million, [&] { return model->count(Diagnostic::Severity::Warning) == Million; },
            &millionOff, &millionOn))
        return fail("a run of a million diagnostics failed or did not list them all");

    // The list holds the million: run it again with a 10 ms timer ticking.
    runner.diagnostics().setRecognition(true);
    std::vector<double> stalls;
    for (int run = 0; run < Runs; ++run) {
        if (OutputBench::catRunMs(runner, million) < 0 || model->rowCount() != Million)
            return fail("the first run of a million did not list them all");
        OutputBench::StallMeter stalled;
        stalled.start();
        // The last gap ends when the last line has been painted.
        const double ms = OutputBench::catRunMs(runner, million, [&] { stalled.stop(); });
        if (ms < 0 || model->rowCount() != Million)
            return fail("the re-run of a million did not list them all");
        stalls.push_back(stalled.longestGapMs());
    }
    const double stall = BenchSupport::median(stalls);
    std::fprintf(stderr,
                 "diagnostics at scale: mixed %lld bytes %.1f ms with recognition, %.1f ms "
                 "without; a million diagnostics %.1f ms with, %.1f ms without; re-run: longest "
                 "10 ms timer gap %.1f ms (medians of %d)\n",
                 qlonglong(QFile(mixed).size()), mixedOn, mixedOff, millionOn, millionOff, stall,
                 Runs);
    std::printf("BENCH diagnostics-mixed ratio=%.2f goal=1.3\n", mixedOn / mixedOff);
    std::printf("BENCH diagnostics-1m ratio=%.2f goal=1.3\n", millionOn / millionOff);
    std::printf("BENCH diagnostics-1m-rerun-stall ratio=%.2f goal=1\n", stall / 50.0);
    return 0;
}
