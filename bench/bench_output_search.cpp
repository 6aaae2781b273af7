// Counting every match of a literal in 100 MB of compiler-like output in the
// output window (carried out through Application::Run), from setting the
// text in the find bar until the search is complete and painted, against
// `grep -c -F` on the same bytes in a file.

#include "app/output/outputfindbar.h"
#include "app/output/outputview.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "outputbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Writes a generated log, prints it into the output window with one run, and then times grep on
// the file and the find bar on the window in alternate samples. The number of matches, counted
// beforehand in the generated bytes, decides whether a find bar sample is accepted.
constexpr qint64 OutputBytes = 100 * 1000 * 1000;
constexpr int Runs = 5;
const QString Literal = QStringLiteral("warning");

int fail(const char *what)
{
    return BenchSupport::fail("bench_output_search", what);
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
    const QString log = dir.filePath(QStringLiteral("build.log"));
    const QByteArray bytes = OutputBench::compilerLikeOutput(OutputBytes, false);
    if (!OutputBench::writeFile(log, bytes))
        return fail("cannot write the log");
    // QByteArray::count also counts overlapping matches, but "warning" cannot overlap itself, so
    // the figure is the plain number of matches. It covers the log alone: text that Run adds to
    // the window must not contain the literal.
    const auto expected = qsizetype(bytes.count(Literal.toUtf8()));

    Application *app = OutputBench::startApplication();
    OutputView &view = OutputBench::outputView(*app);
    BenchWindow::waitUntilExposed(*view.window());
    OutputBench::setCommand(*app, {QStringLiteral("cat"), log});
    OutputBench::runUntilPaintedMs(*app);
    view.openFind();
    OutputFindBar *bar = view.findBar();
    // grep -F and the expected count both tell upper from lower case, so the find bar has to as
    // well.
    bar->caseBox()->setChecked(true);
    const QString grepOut = dir.filePath(QStringLiteral("grep.out"));

    BenchSupport::TurnSamples times; // first grep, second the find bar
    const bool allRan = BenchSupport::sampleInTurn(
        Runs,
        [&] {
            // With -c grep gives the number of matching lines, not of matches, so its result is
            // not held against the expected count.
            return BenchSupport::programToFileMs(
                grepOut, QStringLiteral("grep"),
                {QStringLiteral("-c"), QStringLiteral("-F"), Literal, log});
        },
        [&] {
            // QLineEdit signals a change only when the text differs; without this, setting the
            // same literal again in the second sample would start no new search.
            bar->patternEdit()->clear();
            QElapsedTimer clock;
            clock.start();
            bar->patternEdit()->setText(Literal);
            // Sleeps until an event arrives instead of spinning, and lets the search go on between
            // events.
            while (!view.search().isComplete())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            OutputBench::waitUntilPainted(view);
            const double ms = BenchSupport::millisecondsSince(clock);
            return view.search().count() == expected ? ms : -1;
        },
        &times);
    if (!allRan)
        return fail("grep failed or the count is wrong");
    std::fprintf(stderr,
                 "output-search: %lld matches of \"%s\" in %.0f MB: find bar %.1f ms, "
                 "grep -c -F %.1f ms (medians of %d)\n",
                 qlonglong(expected), qPrintable(Literal), OutputBytes / 1e6, median(times.second),
                 median(times.first), Runs);
    // Find bar over grep: 300 ms against 200 ms would print 1.50.
    std::printf("BENCH output-search ratio=%.2f goal=1.5\n",
                median(times.second) / median(times.first));
    modMain::Shutdown();
    return 0;
}
