// Diagnostics in the output window.
// diagnostics-throughput: a 15 MB build log in the form of gcc's output
// (compile command lines, and every 50th line a warning or an error with its
// function line and source excerpt: a few thousand diagnostics), printed by
// `cat` through Execution::Execute into the shown output window with its
// problems list, until the last line is painted and the list is complete;
// against the same run with recognition off.
// diagnostics-list: a child printing 100,000 diagnostics through the same
// path while a 10 ms timer ticks; the longest gap between two ticks against
// 50 ms.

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
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr qint64 LogBytes = 15 * 1024 * 1024;
constexpr int ListDiagnostics = 100000;
constexpr int Runs = 5;

// The build log; returns the number of diagnostics in it.
int writeBuildLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QByteArray text;
    int diagnostics = 0;
    for (int i = 1; text.size() < LogBytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray source = "src/module" + QByteArray::number(i % 97) + "/file" + n + ".c";
        if (i % 50 != 0) {
            text +=
                "gcc -c -O2 -Wall -Wextra -Iinclude -o build/obj/file" + n + ".o " + source + '\n';
            continue;
        }
        const QByteArray line = QByteArray::number(i % 400 + 1);
        text += source + ": In function 'compute_" + n + "':\n";
        text += source + ':' + line + ":9: warning: unused variable 'tmp" + n +
                "' [-Wunused-variable]\n";
        text += "  " + line + " |     int tmp" + n + ";\n      |         ^~~~~~\n";
        ++diagnostics;
        if (i % 150 == 0) {
            text += source + ':' + line + ":5: error: expected ';' before '}' token\n";
            text += "   12 |     return x\n      |             ^\n";
            ++diagnostics;
        }
    }
    if (file.write(text) != text.size())
        return -1;
    return diagnostics;
}

bool writeDiagnostics(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (int i = 0; i < ListDiagnostics; ++i)
        text += "lib/part" + QByteArray::number(i % 13) + ".c:" + QByteArray::number(i % 900 + 1) +
                ":3: warning: comparison of integer expressions of different signedness\n";
    return file.write(text) == text.size();
}

int fail(const char *what)
{
    return BenchSupport::fail("bench_diagnostics", what);
}

} // namespace

using BenchSupport::median;

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("build.log"));
    const QString flood = dir.filePath(QStringLiteral("flood.log"));
    const int logDiagnostics = writeBuildLog(log);
    if (!dir.isValid() || logDiagnostics < 0 || !writeDiagnostics(flood))
        return fail("cannot write the logs");

    Execution runner;
    runner.Show();
    frmExec *window = runner.form();
    window->resize(900, 700);
    BenchWindow::waitUntilExposed(*window);
    const ProblemsModel *model = window->lstProblems->model();

    BenchSupport::TurnSamples times; // first without recognition, second with it
    const bool allRan = BenchSupport::sampleInTurn(
        Runs,
        [&] {
            runner.diagnostics().setRecognition(false);
            const double ms = OutputBench::catRunMs(runner, log);
            return model->rowCount() == 0 ? ms : -1;
        },
        [&] {
            runner.diagnostics().setRecognition(true);
            const double ms = OutputBench::catRunMs(runner, log);
            const int found = model->count(Diagnostic::Severity::Error) +
                              model->count(Diagnostic::Severity::Warning);
            return found == logDiagnostics ? ms : -1;
        },
        &times);
    if (!allRan)
        return fail("a run failed or its diagnostics were not all listed");
    const double offMs = median(times.first);
    const double onMs = median(times.second);

    // The flood, with a 10 ms timer that notes its longest wait.
    std::vector<double> stalls;
    for (int run = 0; run < Runs; ++run) {
        OutputBench::StallMeter stalled;
        stalled.start();
        // The last gap ends when the last line has been painted.
        const double ms = OutputBench::catRunMs(runner, flood, [&] { stalled.stop(); });
        if (ms < 0 || model->rowCount() != ListDiagnostics)
            return fail("the flood's diagnostics were not all listed");
        stalls.push_back(stalled.longestGapMs());
    }
    const double stall = median(stalls);
    std::fprintf(stderr,
                 "diagnostics: %d diagnostics in %lld bytes: %.1f ms with recognition, %.1f ms "
                 "without (medians of %d); %d diagnostics: longest 10 ms timer gap %.1f ms\n",
                 logDiagnostics, qlonglong(QFile(log).size()), onMs, offMs, Runs, ListDiagnostics,
                 stall);
    std::printf("BENCH diagnostics-throughput ratio=%.2f goal=1.15\n", onMs / offMs);
    std::printf("BENCH diagnostics-list ratio=%.2f goal=1\n", stall / 50.0);
    return 0;
}
