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
    const BenchSupport::PeakGrowth growth =
        BenchSupport::measurePeakGrowth([&] { return executeRun(runner) >= 0; });
    if (!growth.workOk)
        return fail("seq did not start");
    if (!growth.figures)
        return fail("no memory figures in /proc/self/status");
    if (runner.Output().size() != OutputBytes)
        return fail("output lost");

    const QString path = dir.filePath(QStringLiteral("seq.out"));
    BenchSupport::TurnSamples times; // first to a file, second through Execute
    const bool allRan = BenchSupport::sampleInTurn(
        Runs,
        [&] {
            const double ms = fileRun(path);
            return QFile(path).size() == OutputBytes ? ms : -1;
        },
        [&] {
            const double ms = executeRun(runner);
            return window->txtOutput->lineCount() == ViewLines ? ms : -1;
        },
        &times);
    if (!allRan)
        return fail("a run failed or lost output");
    const double fileMs = median(times.first);
    const double runMs = median(times.second);
    std::fprintf(stderr,
                 "output-exec: %lld bytes; Execute until not running %.1f ms, to a file %.1f ms "
                 "(medians of %d); peak growth %.1f MB%s\n",
                 qlonglong(OutputBytes), runMs, fileMs, Runs, double(growth.bytes) / 1e6,
                 growth.peakReset ? "" : " (peak not reset)");
    std::printf("BENCH output-throughput ratio=%.2f goal=3\n", runMs / fileMs);
    std::printf("BENCH output-memory ratio=%.2f goal=4\n",
                double(growth.bytes) / double(OutputBytes));
    return 0;
}
