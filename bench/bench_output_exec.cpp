// How fast a flood of output reaches the shown output window through the
// real run path (a project of one compiler, `seq`, carried out by
// Application::Run, the clock stopped when the last line has been painted),
// against the same child writing to a file: 15 MB (`seq 1 2000000`) and
// 200 MB (`seq 1 24000000`). And what it costs in memory: the growth of the
// peak resident size over the output's size, for the 200 MB run on a fresh
// window (the view's buffer is the only copy of the output).

#include "app/output/outputview.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "outputbench.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Flood
{
    const char *name;
    QString last; // seq 1 last
    qint64 bytes;
    qsizetype lines;
    int runs;
};

int fail(const char *what)
{
    return BenchSupport::fail("bench_output_exec", what);
}

} // namespace

using BenchSupport::median;

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication qtApp(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail("no temporary folder");
    Application *app = OutputBench::startApplication();
    OutputView &view = OutputBench::outputView(*app);
    BenchWindow::waitUntilExposed(*view.window());

    const Flood floods[] = {
        {"15 MB", QStringLiteral("2000000"), 14888896, 2000000, 7},
        {"200 MB", QStringLiteral("24000000"), 204888897, 24000000, 3},
    };
    const QString path = dir.filePath(QStringLiteral("seq.out"));

    // Memory first, on the fresh window.
    OutputBench::setCommand(*app, {QStringLiteral("seq"), QStringLiteral("1"), floods[1].last});
    const BenchSupport::PeakGrowth growth =
        BenchSupport::measurePeakGrowth([&] { return OutputBench::runUntilPaintedMs(*app) >= 0; });
    if (!growth.figures)
        return fail("no memory figures in /proc/self/status");
    if (view.length() < floods[1].bytes)
        return fail("output lost");
    const double memoryRatio = double(growth.bytes) / double(floods[1].bytes);

    double worst = 0;
    for (const Flood &flood : floods) {
        OutputBench::setCommand(*app, {QStringLiteral("seq"), QStringLiteral("1"), flood.last});
        BenchSupport::TurnSamples times; // first to a file, second through Run
        const bool allRan = BenchSupport::sampleInTurn(
            flood.runs,
            [&] {
                const double ms = BenchSupport::programToFileMs(path, QStringLiteral("seq"),
                                                                {QStringLiteral("1"), flood.last});
                return QFile(path).size() == flood.bytes ? ms : -1;
            },
            [&] {
                const double ms = OutputBench::runUntilPaintedMs(*app);
                // The banner's lines, the numbers, the status and empty lines.
                return view.lineCount() > flood.lines ? ms : -1;
            },
            &times);
        if (!allRan)
            return fail("a run failed or lost output");
        const double fileMs = median(times.first);
        const double runMs = median(times.second);
        std::fprintf(stderr,
                     "output-throughput %s: Run until painted %.1f ms, to a file %.1f ms "
                     "(medians of %d)\n",
                     flood.name, runMs, fileMs, flood.runs);
        worst = qMax(worst, runMs / fileMs);
    }
    std::fprintf(stderr, "output-memory: peak growth %.1f MB for %.1f MB of output%s\n",
                 double(growth.bytes) / 1e6, double(floods[1].bytes) / 1e6,
                 growth.peakReset ? "" : " (peak not reset)");
    std::printf("BENCH output-throughput ratio=%.2f goal=2\n", worst);
    std::printf("BENCH output-memory ratio=%.2f goal=1.6\n", memoryRatio);
    modMain::Shutdown();
    return 0;
}
