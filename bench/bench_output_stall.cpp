// The longest stall of the window's event loop, seen as the longest gap
// between two ticks of a 10 ms timer, while output arrives through the real
// run path: a 200 MB flood of short lines (`seq 1 24000000`) and one line of
// 20 MB (`cat` of a file that holds it), each until the last line has been
// painted. The ratio is the worse of the two over 50 ms.

#include "app/output/outputview.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "outputbench.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr double AllowedMs = 50;
constexpr int Runs = 3;

double longestStall(Application &app, OutputView &view, qint64 minimumBytes)
{
    std::vector<double> gaps;
    for (int run = 0; run < Runs; ++run) {
        OutputBench::StallMeter meter;
        meter.start();
        OutputBench::runUntilPaintedMs(app);
        meter.stop();
        if (view.length() < minimumBytes)
            return -1;
        gaps.push_back(meter.longestGapMs());
    }
    return BenchSupport::median(gaps);
}

int fail(const char *what)
{
    return BenchSupport::fail("bench_output_stall", what);
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication qtApp(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail("no temporary folder");
    const QString longLine = dir.filePath(QStringLiteral("line.txt"));
    constexpr qint64 LineBytes = 20 * 1000 * 1000;
    if (!OutputBench::writeFile(longLine, QByteArray(LineBytes, 'x') + '\n'))
        return fail("cannot write the long line");

    Application *app = OutputBench::startApplication();
    OutputView &view = OutputBench::outputView(*app);
    BenchWindow::waitUntilExposed(*view.window());

    OutputBench::setCommand(
        *app, {QStringLiteral("seq"), QStringLiteral("1"), QStringLiteral("24000000")});
    const double floodMs = longestStall(*app, view, 204888897);
    OutputBench::setCommand(*app, {QStringLiteral("cat"), longLine});
    const double lineMs = longestStall(*app, view, LineBytes);
    if (floodMs < 0 || lineMs < 0)
        return fail("output lost");
    std::fprintf(stderr,
                 "output-stall: longest timer gap %.1f ms in a 200 MB flood, %.1f ms in one "
                 "20 MB line (medians of %d)\n",
                 floodMs, lineMs, Runs);
    std::printf("BENCH output-stall ratio=%.2f goal=1\n", qMax(floodMs, lineMs) / AllowedMs);
    modMain::Shutdown();
    return 0;
}
