// Steps on terminals of their own against steps on pipes, through the real
// run path of the window (Application::Run, the clock stopped once the view
// has painted its last line): 15 MB of output (`seq 1 2000000`) through the
// terminal against the same through the pipe, and 300 trivial steps
// (/bin/true) on terminals against a shell loop of the same commands.

#include "app/content/frmmain.h"
#include "app/output/outputview.h"
#include "app/run/runsettings.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "core/model/datanodes.h"
#include "core/run/childprocess.h"
#include "outputbench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Steps = 300;

int fail(const char *what)
{
    return BenchSupport::fail("bench_terminal", what);
}

double shellLoopMs(ChildProcess &process)
{
    QElapsedTimer clock;
    clock.start();
    if (!process.start(BenchSupport::shellLoopCommand(Steps)).started())
        return -1;
    process.waitForFinished();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

using BenchSupport::median;

int main(int argc, char **argv)
{
    // The preference is switched for each sample: keep it out of the user's.
    QTemporaryDir config;
    if (!config.isValid())
        return fail("no temporary folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    BenchWindow::useOffscreenUnlessSet();
    QApplication qtApp(argc, argv);
    Application *app = OutputBench::startApplication();
    OutputView &view = OutputBench::outputView(*app);
    BenchWindow::waitUntilExposed(*view.window());

    OutputBench::setCommand(
        *app, {QStringLiteral("seq"), QStringLiteral("1"), QStringLiteral("2000000")});
    const auto flood = [&](bool onTerminal) {
        RunSettings::setStepsOnTerminal(onTerminal);
        const double ms = OutputBench::runUntilPaintedMs(*app);
        return view.lineCount() > 2000000 ? ms : -1;
    };
    BenchSupport::TurnSamples output; // first on a terminal, second on the pipe
    if (!BenchSupport::sampleInTurn(
            7, [&] { return flood(true); }, [&] { return flood(false); }, &output))
        return fail("a run failed or lost output");

    OutputBench::setCommand(*app, {QStringLiteral("/bin/true")});
    for (int k = 1; k < Steps; ++k)
        app->Compilers()->Add(QStringLiteral("/bin/true"));
    RunSettings::setStepsOnTerminal(true);
    ChildProcess shell;
    BenchSupport::TurnSamples steps; // first on terminals through Run, second the loop
    if (!BenchSupport::sampleInTurn(
            11,
            [&] {
                const double ms = OutputBench::runUntilPaintedMs(*app);
                return view.text().endsWith(QStringLiteral(" s: 300 steps ran, 0 failed\n")) ? ms
                                                                                             : -1;
            },
            [&] { return shellLoopMs(shell); }, &steps))
        return fail("a step did not run");

    std::fprintf(stderr,
                 "terminal-output: 15 MB on a terminal %.1f ms, on the pipe %.1f ms (medians)\n",
                 median(output.first), median(output.second));
    std::fprintf(stderr,
                 "terminal-steps: %d steps on terminals %.1f ms, shell loop %.1f ms (medians)\n",
                 Steps, median(steps.first), median(steps.second));
    std::printf("BENCH terminal-output ratio=%.2f goal=1.3\n",
                median(output.first) / median(output.second));
    std::printf("BENCH terminal-steps ratio=%.2f goal=1.5\n",
                median(steps.first) / median(steps.second));
    modMain::Shutdown();
    return 0;
}
