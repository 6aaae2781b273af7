// A child printing about 15 MB in 2 million lines (`seq 1 2000000`) through
// Execution::Execute into the shown output window: the time until Running()
// is false, against the same child writing to a file; and the growth of the
// peak resident size over the size of the output (the runner keeps the bytes
// for Output(), the view keeps its own copy with a line index).

#include "execution.h"
#include "frmexec.h"
#include "outputview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

const QString CommandLine = QStringLiteral("seq 1 2000000");
constexpr qint64 OutputBytes = 14888896; // of seq 1 2000000
// The banner's four lines, the numbers, the status line and the empty line
// after it.
constexpr qsizetype ViewLines = 4 + 2000000 + 1 + 1;
constexpr int Runs = 7;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or -1.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Lowers the peak resident size to the present one, so that VmHWM afterwards
// is the peak of what follows. False where the kernel does not allow it.
bool resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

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
    return clock.nsecsElapsed() / 1e6;
}

double fileRun(const QString &path)
{
    QProcess process;
    process.setStandardOutputFile(path);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("seq"), {QStringLiteral("1"), QStringLiteral("2000000")});
    if (!process.waitForStarted())
        return -1;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int fail(const char *what)
{
    std::fprintf(stderr, "bench_output_exec: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail("no temporary folder");

    Execution runner;
    runner.Show();
    frmExec *window = runner.form();
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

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
