// The longest stall of the window's event loop, seen as the longest gap
// between two ticks of a 10 ms timer, while the find bar searches the
// regular expression (a+)+$ over 4,000 lines on which it can only fail after
// much back-tracking (each costs PCRE2 milliseconds): during a run that
// prints them in bursts, through the real run path, and for two seconds
// after its last line has been painted. The ratio is the stall over 50 ms.

#include "app/output/outputfindbar.h"
#include "app/output/outputview.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "outputbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

namespace {

constexpr double AllowedMs = 50;
constexpr int Runs = 3;
constexpr int AfterMs = 2000;
constexpr int Lines = 4000;

int fail(const char *what)
{
    return BenchSupport::fail("bench_output_search_hostile", what);
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication qtApp(argc, argv);
    Application *app = OutputBench::startApplication();
    OutputView &view = OutputBench::outputView(*app);
    BenchWindow::waitUntilExposed(*view.window());
    // 40 bursts of 100 lines of 19 a's and a b, a little apart.
    const QString script =
        QStringLiteral("for i in $(seq 40); do yes aaaaaaaaaaaaaaaaaaab | head -n 100; "
                       "sleep 0.02; done");
    OutputBench::setCommand(*app, {QStringLiteral("sh"), QStringLiteral("-c"), script});

    view.openFind();
    OutputFindBar *bar = view.findBar();
    bar->expressionBox()->setChecked(true);
    std::vector<double> gaps;
    for (int run = 0; run < Runs; ++run) {
        bar->patternEdit()->clear();
        OutputBench::StallMeter meter;
        meter.start();
        // Typed as a quick typist does, the events going on between keys;
        // from the second run on, over the last run's lines.
        for (const QChar c : QStringLiteral("(a+)+$")) {
            QTest::keyClicks(bar->patternEdit(), QString(c));
            QTest::qWait(30);
        }
        OutputBench::runUntilPaintedMs(*app);
        QTest::qWait(AfterMs);
        meter.stop();
        if (view.lineCount() < Lines)
            return fail("output lost");
        gaps.push_back(meter.longestGapMs());
    }
    const double gapMs = BenchSupport::median(gaps);
    std::fprintf(stderr,
                 "output-search-hostile: longest timer gap %.1f ms while searching (a+)+$ over "
                 "%d hopeless lines (median of %d; %lld searched when it ended)\n",
                 gapMs, Lines, Runs, static_cast<long long>(view.search().searchedLines()));
    std::printf("BENCH output-search-hostile ratio=%.2f goal=1\n", gapMs / AllowedMs);
    modMain::Shutdown();
    return 0;
}
