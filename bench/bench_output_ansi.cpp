// 15 MB of coloured compiler-like output (the escapes of
// `-fdiagnostics-color`) carried out through Application::Run into the shown
// output window until the last line has been painted, against the same text
// without escapes.

#include "application.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "modmain.h"
#include "outputbench.h"
#include "outputview.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr qint64 OutputBytes = 15 * 1000 * 1000;
constexpr int Runs = 7;

int fail(const char *what)
{
    return BenchSupport::fail("bench_output_ansi", what);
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
    const QString coloured = dir.filePath(QStringLiteral("coloured.log"));
    const QString plain = dir.filePath(QStringLiteral("plain.log"));
    const QByteArray colouredBytes = OutputBench::compilerLikeOutput(OutputBytes, true);
    const QByteArray plainBytes = OutputBench::compilerLikeOutput(OutputBytes, false);
    if (!OutputBench::writeFile(coloured, colouredBytes) ||
        !OutputBench::writeFile(plain, plainBytes))
        return fail("cannot write the logs");

    Application *app = OutputBench::startApplication();
    OutputView &view = OutputBench::outputView(*app);
    BenchWindow::waitUntilExposed(*view.window());

    BenchSupport::TurnSamples times; // first plain, second coloured
    const bool allRan = BenchSupport::sampleInTurn(
        Runs,
        [&] {
            OutputBench::setCommand(*app, {QStringLiteral("cat"), plain});
            return OutputBench::runUntilPaintedMs(*app);
        },
        [&] {
            OutputBench::setCommand(*app, {QStringLiteral("cat"), coloured});
            const double ms = OutputBench::runUntilPaintedMs(*app);
            return view.length() > colouredBytes.size() ? ms : -1;
        },
        &times);
    if (!allRan)
        return fail("output lost");
    std::fprintf(stderr,
                 "output-ansi: %.1f MB coloured %.1f ms, %.1f MB without escapes %.1f ms "
                 "(medians of %d)\n",
                 colouredBytes.size() / 1e6, median(times.second), plainBytes.size() / 1e6,
                 median(times.first), Runs);
    std::printf("BENCH output-ansi ratio=%.2f goal=1.2\n",
                median(times.second) / median(times.first));
    modMain::Shutdown();
    return 0;
}
