// How fast a large log reaches a shown output view, and what it costs in
// memory: `seq 1 2000000` (about 15 MB in 2 million lines) read from its pipe
// into the view, against the same child writing straight to a file.

#include "benchsupport.h"
#include "benchwindow.h"
#include "outputview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString Program = QStringLiteral("seq");
const QStringList Arguments = {QStringLiteral("1"), QStringLiteral("2000000")};
constexpr qint64 ChunkBytes = 64 * 1024;
constexpr int Runs = 5;

// The child writing to a file; milliseconds, or -1 on failure.
double fileRun(const QString &path)
{
    return BenchSupport::programToFileMs(path, Program, Arguments);
}

// The child's output appended to the view in reads of at most 64 KiB, with the
// event loop running between them, until the view's last update has run.
double viewRun(OutputView &view, qint64 &bytes)
{
    view.clear();
    bytes = 0;
    QProcess process;
    auto drain = [&] {
        for (QByteArray chunk; !(chunk = process.read(ChunkBytes)).isEmpty();) {
            view.appendUtf8(chunk);
            bytes += chunk.size();
        }
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, drain);
    QElapsedTimer timer;
    timer.start();
    process.start(Program, Arguments);
    if (!process.waitForStarted() || !BenchSupport::waitForSuccess(process))
        return -1;
    drain();
    while (view.hasPendingUpdate())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return BenchSupport::millisecondsSince(timer);
}

// Counts the view's repaints, to show that they were coalesced.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

int fail(const char *what)
{
    return BenchSupport::fail("bench_output", what);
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

    OutputView view;
    view.resize(517, 342);
    view.show();
    BenchWindow::waitUntilExposed(view);

    PaintCounter paints;
    view.viewport()->installEventFilter(&paints);

    // Memory first, on the fresh view.
    qint64 bytes = 0;
    const BenchSupport::PeakGrowth growth =
        BenchSupport::measurePeakGrowth([&] { return viewRun(view, bytes) >= 0; });
    if (!growth.workOk)
        return fail("seq did not run");
    if (!growth.figures || bytes == 0)
        return fail("no memory figures in /proc/self/status");
    const double memoryRatio = double(growth.bytes) / double(bytes);

    const QString path = dir.filePath(QStringLiteral("seq.out"));
    BenchSupport::TurnSamples times; // first to a file, second into the view
    const bool allRan = BenchSupport::sampleInTurn(
        Runs, [&] { return fileRun(path); },
        [&] {
            qint64 runBytes = 0;
            const double ms = viewRun(view, runBytes);
            return runBytes == bytes && view.lineCount() == 2000001 ? ms : -1;
        },
        &times);
    if (!allRan)
        return fail("a run failed or lost output");
    const int paintsPerRun = paints.count / (Runs + 1);
    const double fileMs = median(times.first);
    const double viewMs = median(times.second);

    std::fprintf(stderr,
                 "output view: %lld bytes, %lld lines; view %.1f ms, file %.1f ms (medians of %d); "
                 "about %d repaints a run; peak growth %.1f MB%s\n",
                 qlonglong(bytes), qlonglong(view.lineCount()), viewMs, fileMs, Runs, paintsPerRun,
                 double(growth.bytes) / 1e6, growth.peakReset ? "" : " (peak not reset)");
    std::printf("BENCH output-view-throughput ratio=%.2f goal=3\n", viewMs / fileMs);
    std::printf("BENCH output-view-memory ratio=%.2f goal=4\n", memoryRatio);
    return 0;
}
