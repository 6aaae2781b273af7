#pragma once

// Helpers every benchmark shares: medians, timing, the shell-loop baseline
// and the memory figures of /proc/self/status. QtCore only, so that the
// core benchmarks need no GUI module.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

class QProcess;

namespace BenchSupport {

// The middle value of the samples (the upper one of an even count).
template<typename Samples> double median(Samples values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds since the clock was started.
inline double secondsSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// Milliseconds since the clock was started.
inline double millisecondsSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Milliseconds that work took.
double timeMs(const std::function<void()> &work);

// Samples of two measurements taken in turn, first then second, so that both
// see the same machine load.
struct TurnSamples
{
    std::vector<double> first;
    std::vector<double> second;
};

// Takes runs pairs of samples into samples. A measurement returns a negative
// figure when it failed; then the sampling stops after that pair and the
// result is false.
bool sampleInTurn(int runs, const std::function<double()> &first,
                  const std::function<double()> &second, TurnSamples *samples);

// The baseline of the step benchmarks: a shell running /bin/true the given
// number of times, named by its path so that the shell does not use its
// builtin. The whole command line, for a process to start.
QStringList shellLoopCommand(int steps);

// Waits in an event loop until the process has ended; true when it ended
// normally with exit code 0.
bool waitForSuccess(QProcess &process);

// Milliseconds that the program took with its output going to the file at
// path; -1 when it did not start or did not succeed.
double programToFileMs(const QString &path, const QString &program, const QStringList &arguments);

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or -1.
qint64 statusBytes(const QByteArray &field);

// Lowers the peak resident size to the present one, so that VmHWM afterwards
// is the peak of what follows. False where the kernel does not allow it.
bool resetPeakMemory();

// How far the peak resident size rose above the present size while work ran.
struct PeakGrowth
{
    bool workOk = false;    // what work returned
    bool figures = false;   // both sizes were read from /proc/self/status
    bool peakReset = false; // false: the peak may predate work (an upper bound)
    qint64 bytes = 0;
};

PeakGrowth measurePeakGrowth(const std::function<bool()> &work);

// Writes "<bench>: <what>" to stderr; returns 1, for main to return.
int fail(const char *bench, const char *what);

} // namespace BenchSupport
