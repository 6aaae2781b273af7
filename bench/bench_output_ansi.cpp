// 15 MB of coloured compiler-like output (the escapes of
// `-fdiagnostics-color`) carried out through Application::Run into the shown
// output window until the last line has been painted, against as many bytes
// of the same kind of text without escapes. For comparison it also notes
// what merely reading the two logs from `cat` costs (the child process
// alone, no window).

#include "app/output/outputview.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "core/run/childoutcome.h"
#include "core/run/childprocess.h"
#include "outputbench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr qint64 OutputBytes = 15 * 1000 * 1000;
constexpr int Runs = 7;

int fail(const char *what)
{
    return BenchSupport::fail("bench_output_ansi", what);
}

// Milliseconds until `cat path` has ended, its output read and dropped; -1
// when it failed.
double readAloneMs(const QString &path)
{
    ChildProcess child;
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&child, &ChildProcess::finished, &loop, [&](const ChildOutcome &outcome) {
        ok = !outcome.failed();
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    if (!child.start({QStringLiteral("cat"), path}).started())
        return -1;
    loop.exec();
    return ok ? BenchSupport::millisecondsSince(clock) : -1;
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
    // The same number of bytes, so that the ratio is the cost of colour,
    // not of more bytes.
    const QByteArray plainBytes = OutputBench::plainOutputOfSize(colouredBytes.size());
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
    BenchSupport::TurnSamples reads;
    if (!BenchSupport::sampleInTurn(
            Runs, [&] { return readAloneMs(plain); }, [&] { return readAloneMs(coloured); },
            &reads))
        return fail("cat failed");
    std::fprintf(stderr,
                 "output-ansi: %.1f MB coloured %.1f ms, %.1f MB without escapes %.1f ms "
                 "(medians of %d)\n",
                 colouredBytes.size() / 1e6, median(times.second), plainBytes.size() / 1e6,
                 median(times.first), Runs);
    std::fprintf(stderr,
                 "output-ansi: reading alone: coloured %.1f ms, without escapes %.1f ms "
                 "(ratio %.2f)\n",
                 median(reads.second), median(reads.first),
                 median(reads.second) / median(reads.first));
    std::printf("BENCH output-ansi ratio=%.2f goal=1.2\n",
                median(times.second) / median(times.first));
    modMain::Shutdown();
    return 0;
}
