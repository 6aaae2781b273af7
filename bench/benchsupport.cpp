/*
 * Times callables and child processes with a running clock and reads this process's memory figures
 * from the kernel's status file. Failures travel as values: programToFileMs and statusBytes give
 * -1, and sampleInTurn takes a negative figure as its sign to stop. programToFileMs leaves the
 * waiting to waitForSuccess, while measurePeakGrowth puts its work between a peak reset and a read
 * of the new peak.
 */
#include "benchsupport.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace BenchSupport {

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return millisecondsSince(timer);
}

bool sampleInTurn(int runs, const std::function<double()> &first,
                  const std::function<double()> &second, TurnSamples *samples)
{
    for (int run = 0; run < runs; ++run) {
        // Both figures are stored before the check, so the vectors grow equally and a failed pair
        // stays in them.
        samples->first.push_back(first());
        samples->second.push_back(second());
        if (samples->first.back() < 0 || samples->second.back() < 0)
            return false;
    }
    return true;
}

QStringList shellLoopCommand(int steps)
{
    const QString loop = QStringLiteral("for i in $(seq %1); do /bin/true; done").arg(steps);
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), loop};
}

bool waitForSuccess(QProcess &process)
{
    // A process that has already ended sends no further finished signal, and the loop would never
    // quit.
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

double programToFileMs(const QString &path, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(path);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    // A program that cannot start never emits finished, so the start is confirmed before
    // waitForSuccess.
    if (!process.waitForStarted() || !waitForSuccess(process))
        return -1;
    return millisecondsSince(clock);
}

qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon keeps a longer field name from matching. "VmRSS:   2048 kB" gives 2048 * 1024
        // = 2097152.
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

bool resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

PeakGrowth measurePeakGrowth(const std::function<bool()> &work)
{
    PeakGrowth growth;
    growth.peakReset = resetPeakMemory();
    const qint64 before = statusBytes("VmRSS");
    growth.workOk = work();
    const qint64 peak = statusBytes("VmHWM");
    growth.figures = before >= 0 && peak >= 0;
    // Means something only while figures is true, since a failed read enters as -1.
    growth.bytes = peak - before;
    return growth;
}

int fail(const char *bench, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", bench, what);
    return 1;
}

} // namespace BenchSupport
