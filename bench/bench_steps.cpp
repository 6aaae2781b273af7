// 300 steps of `true` through ChildProcess, each started after the one before
// has ended (as a run does), against a shell loop that runs /bin/true 300
// times. Both name the program by its path, so that neither walks PATH (the
// shell would otherwise use its builtin). Prints the ratio of the medians of
// several runs, taken in turn so that both see the same machine load.

#include "benchsupport.h"
#include "core/run/childprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int Steps = 300;
constexpr int Runs = 15;

// Runs one step and waits for its end in the event loop; false on failure.
bool runStep(ChildProcess &process, const QStringList &arguments)
{
    if (!process.start(arguments).started())
        return false;
    process.waitForFinished();
    return true;
}

double stepsSeconds(ChildProcess &process)
{
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < Steps; ++k) {
        if (!runStep(process, {QStringLiteral("/bin/true")}))
            return -1;
    }
    return BenchSupport::secondsSince(clock);
}

double shellLoopSeconds(ChildProcess &process)
{
    const QStringList loop = BenchSupport::shellLoopCommand(Steps);
    QElapsedTimer clock;
    clock.start();
    if (!runStep(process, loop))
        return -1;
    return BenchSupport::secondsSince(clock);
}

} // namespace

using BenchSupport::median;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ChildProcess process;
    BenchSupport::TurnSamples samples; // first ChildProcess, second the shell loop
    if (!BenchSupport::sampleInTurn(
            Runs, [&] { return stepsSeconds(process); }, [&] { return shellLoopSeconds(process); },
            &samples))
        return BenchSupport::fail("bench_steps", "a step could not be started");
    const std::vector<double> &ours = samples.first;
    const std::vector<double> &shell = samples.second;
    const double ratio = median(ours) / median(shell);
    std::printf("child-steps: %d steps %.3f s, shell loop %.3f s (medians of %d runs)\n", Steps,
                median(ours), median(shell), Runs);
    std::printf("BENCH child-steps ratio=%.2f goal=1.3\n", ratio);
    return 0;
}
