// What being read by assistive technology costs a flood of output: 15 MB
// (`seq 1 2000000`) through the real run path until the last line has been
// painted, with the output view's text asked for as a reader asks (its text
// offsets counted and the arriving output announced, as while a screen
// reader looks at the window), against the same run with no interface.
// The offscreen platform has no AT-SPI bridge: what the bridge does with
// the events is not in the figure, what building them costs is.

#include "app/output/outputview.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "outputbench.h"

#include <QAccessible>
#include <QApplication>

#include <cstdio>

namespace {

int fail(const char *what)
{
    return BenchSupport::fail("bench_output_accessible", what);
}

// Asks the view's interface for its text, as a reader does, or drops the
// interface; the view works for a reader only from that question on.
void setRead(OutputView &view, bool read)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&view);
    if (!iface)
        return;
    if (read)
        iface->textInterface();
    else
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace

using BenchSupport::median;

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication qtApp(argc, argv);
    Application *app = OutputBench::startApplication();
    OutputView &view = OutputBench::outputView(*app);
    BenchWindow::waitUntilExposed(*view.window());

    constexpr qsizetype Lines = 2000000;
    constexpr int Runs = 11;
    OutputBench::setCommand(*app,
                            {QStringLiteral("seq"), QStringLiteral("1"), QString::number(Lines)});
    const auto run = [&](bool read) {
        setRead(view, read);
        const double ms = OutputBench::runUntilPaintedMs(*app);
        return view.lineCount() > Lines ? ms : -1;
    };
    BenchSupport::TurnSamples times; // first without an interface, second with
    if (!BenchSupport::sampleInTurn(
            Runs, [&] { return run(false); }, [&] { return run(true); }, &times))
        return fail("a run failed or lost output");
    const double plainMs = median(times.first);
    const double readMs = median(times.second);
    std::fprintf(stderr,
                 "output-throughput-accessible 15 MB: until painted %.1f ms read, %.1f ms not "
                 "(medians of %d)\n",
                 readMs, plainMs, Runs);
    std::printf("BENCH output-throughput-accessible ratio=%.2f goal=1.1\n", readMs / plainMs);
    modMain::Shutdown();
    return 0;
}
