// A child printing about 15 MB in 2 million lines (`seq 1 2000000`) through
// Execution::Execute into the shown output window: the time until Running()
// is false, against the same child writing to a file; and the growth of the
// peak resident size over the size of the output (the runner keeps the bytes
// for Output(), the view keeps its own copy with a line index).

#include "benchsupport.h"
#include "benchwindow.h"
#include "execution.h"
#include "frmexec.h"
#include "outputview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString CommandLine = QStringLiteral("seq 1 2000000");
constexpr qint64 OutputBytes = 14888896; // of seq 1 2000000
// The banner's four lines, the numbers, the status line and the empty line
// after it.
constexpr qsizetype ViewLines = 4 + 2000000 + 1 + 1;
constexpr int Runs = 7;

// Milliseconds until the runner reports the end; -1 when it did not start.
double executeRun(Execution &runner)
{
    runner.Clear();
    QElapsedTimer clock;
    clock.start();
    if (!runner.Execute(CommandLine))
        return -1;
    QEventLoop loop;
    QObject::connect(&runner, &Execution::runningChanged, &loop, [&loop](bool running) {
        if (!running)
            loop.quit();
    });
    if (runner.Running())
        loop.exec();
    return BenchSupport::millisecondsSince(clock);
}

// The same child writing to a file; milliseconds, or -1 on failure.
double fileRun(const QString &path)
{
    return BenchSupport::programToFileMs(path, QStringLiteral("seq"),
                                         {QStringLiteral("1"), QStringLiteral("2000000")});
}

int fail(const char *what)
{
    return BenchSupport::fail("bench_output_exec", what);
}

} // namespace

using BenchSupport::median;
using BenchSupport::resetPeakMemory;
using BenchSupport::statusBytes;

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail("no temporary folder");

    Execution runner;
    runner.Show();
    frmExec *window = runner.form();
    BenchWindow::waitUntilExposed(*window);

    // Memory first, on the fresh runner.
    const bool peakReset = resetPeakMemory();
    const qint64 before = statusBytes("VmRSS");
    if (executeRun(runner) < 0)
        return fail("seq did not start");
    const qint64 peak = statusBytes("VmHWM");
    if (before < 0 || peak < 0)
        return fail("no memory figures in /proc/self/status");
    if (runner.Output().size() != OutputBytes)
        return fail("output lost");

    QList<double> fileTimes;
    QList<double> runTimes;
    const QString path = dir.filePath(QStringLiteral("seq.out"));
    for (int run = 0; run < Runs; ++run) {
        fileTimes.append(fileRun(path));
        runTimes.append(executeRun(runner));
        if (fileTimes.last() < 0 || runTimes.last() < 0 || QFile(path).size() != OutputBytes ||
            window->txtOutput->lineCount() != ViewLines)
            return fail("a run failed or lost output");
    }
    const double fileMs = median(fileTimes);
    const double runMs = median(runTimes);
    std::fprintf(stderr,
                 "output-exec: %lld bytes; Execute until not running %.1f ms, to a file %.1f ms "
                 "(medians of %d); peak growth %.1f MB%s\n",
                 qlonglong(OutputBytes), runMs, fileMs, Runs, double(peak - before) / 1e6,
                 peakReset ? "" : " (peak not reset)");
    std::printf("BENCH output-throughput ratio=%.2f goal=3\n", runMs / fileMs);
    std::printf("BENCH output-memory ratio=%.2f goal=4\n",
                double(peak - before) / double(OutputBytes));
    return 0;
}
