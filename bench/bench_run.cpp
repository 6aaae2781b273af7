// A project of 300 compilers `/bin/true` carried out through Application::Run
// (offscreen, both windows shown, banners, status lines and the summary in
// the output view), the clock stopped once the view has painted the last
// line, against a shell loop that runs /bin/true 300 times. Both name the
// program by its path, so that neither walks PATH (and the shell does not use
// its builtin). Prints the ratio of the medians of several runs, taken in
// turn so that both see the same machine load.

#include "app/content/frmmain.h"
#include "app/output/frmexec.h"
#include "app/output/outputview.h"
#include "app/run/execution.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "core/model/datanodes.h"
#include "core/run/childprocess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <cstdio>
#include <vector>

namespace {

constexpr int Steps = 300;
constexpr int Runs = 11;

// Counts the paints of the output view.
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

// Until the user sees the end of the run: Run has returned (the summary is
// appended) and the view has painted what was appended last.
double runSeconds(Application &app, const OutputView &view, const PaintCounter &paints)
{
    QElapsedTimer clock;
    clock.start();
    app.Run();
    const int paintsAtEnd = paints.count;
    while (view.hasPendingUpdate() || paints.count == paintsAtEnd)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return BenchSupport::secondsSince(clock);
}

double shellLoopSeconds(ChildProcess &process)
{
    const QStringList loop = BenchSupport::shellLoopCommand(Steps);
    QElapsedTimer clock;
    clock.start();
    if (!process.start(loop).started())
        return -1;
    process.waitForFinished();
    return BenchSupport::secondsSince(clock);
}

// The status lines that the last run left in the output view.
qsizetype endedSteps(const OutputView &view)
{
    const QString text = view.text();
    const bool summarized = text.endsWith(QStringLiteral(" s: 300 steps ran, 0 failed\n"));
    return summarized ? text.count(QStringLiteral("\n# exit code 0 after ")) : -1;
}

} // namespace

using BenchSupport::median;

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication qtApp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    modMain::Main({});
    Application *app = modMain::MainApplication();
    for (int k = 0; k < Steps; ++k)
        app->Compilers()->Add(QStringLiteral("/bin/true"));
    OutputView &view = *app->Execution()->form()->txtOutput;
    PaintCounter paints;
    view.viewport()->installEventFilter(&paints);
    app->Execution()->Show();
    BenchWindow::waitUntilExposed(*app->Execution()->form());

    ChildProcess shell;
    BenchSupport::TurnSamples samples; // first through Run, second the shell loop
    if (!BenchSupport::sampleInTurn(
            Runs,
            [&] {
                const double seconds = runSeconds(*app, view, paints);
                return endedSteps(view) == Steps ? seconds : -1;
            },
            [&] { return shellLoopSeconds(shell); }, &samples))
        return BenchSupport::fail("bench_run", "a step did not run");
    const std::vector<double> &ours = samples.first;
    const std::vector<double> &loop = samples.second;
    const bool shown = app->Execution()->form()->isVisible() && app->form()->isVisible();
    std::printf(
        "run-steps: %d steps through Run %.3f s, shell loop %.3f s (medians of %d runs)%s\n", Steps,
        median(ours), median(loop), Runs, shown ? "" : " (windows not shown)");
    std::printf("BENCH run-steps ratio=%.2f goal=1.3\n", median(ours) / median(loop));
    modMain::Shutdown();
    return 0;
}
