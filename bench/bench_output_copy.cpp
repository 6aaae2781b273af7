// Ctrl+A and Ctrl+C in the output window holding 12 million lines
// (`seq 1 12000000` carried out through Application::Run), until the text is
// on the clipboard, against QString::fromUtf8 and QClipboard::setText of the
// same bytes.

#include "app/output/outputview.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "outputbench.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <cstdio>

namespace {

// Fills the output window once through a run, then times two ways of putting its whole text on the
// clipboard in alternate samples. The UTF-8 bytes are taken from the view after the run, so both
// sides handle the same text, and the run's own time is not used.
constexpr int Runs = 5;

int fail(const char *what)
{
    return BenchSupport::fail("bench_output_copy", what);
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
    OutputBench::setCommand(
        *app, {QStringLiteral("seq"), QStringLiteral("1"), QStringLiteral("12000000")});
    OutputBench::runUntilPaintedMs(*app);
    if (view.lineCount() < 12000000)
        return fail("output lost");
    const QByteArray bytes = view.buffer().toUtf8();
    QClipboard *clipboard = QGuiApplication::clipboard();

    view.setFocus();
    BenchSupport::TurnSamples times; // first the baseline, second Ctrl+C
    const bool allRan = BenchSupport::sampleInTurn(
        Runs,
        [&] {
            // Emptied before the clock starts, so that dropping the last sample's text is not
            // timed.
            clipboard->clear();
            return BenchSupport::timeMs([&] { clipboard->setText(QString::fromUtf8(bytes)); });
        },
        [&] {
            clipboard->clear();
            // Selecting everything happens outside the clock; only Ctrl+C is timed.
            QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
            const double ms = BenchSupport::timeMs(
                [&] { QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier); });
            // Compares UTF-16 units with UTF-8 bytes, which agree only while the text is ASCII: an
            // é would be one unit but two bytes. As the clipboard was cleared first, text left by
            // an earlier sample cannot pass.
            return clipboard->text().size() == bytes.size() ? ms : -1;
        },
        &times);
    if (!allRan)
        return fail("the copied text differs");
    std::fprintf(stderr,
                 "output-copy: Ctrl+C of %lld lines %.1f ms, fromUtf8 + setText %.1f ms "
                 "(medians of %d)\n",
                 qlonglong(view.lineCount()), median(times.second), median(times.first), Runs);
    std::printf("BENCH output-copy ratio=%.2f goal=2\n",
                median(times.second) / median(times.first));
    modMain::Shutdown();
    return 0;
}
