// The longest stall of the window's event loop, seen as the longest gap
// between two ticks of a 10 ms timer, while a problems list of 1,000,000
// diagnostics is sorted by a click on a column header, from the click until
// the sorted rows have been painted: by file:line, by message and by
// severity, each way round. The ratio is the worst stall over 50 ms.

#include "app/output/problemsmodel.h"
#include "app/output/problemsview.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "outputbench.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <cstdio>

namespace {

constexpr double AllowedMs = 50;
constexpr int Problems = 1000 * 1000;
constexpr int Runs = 3;

int fail(const char *what)
{
    return BenchSupport::fail("bench_problems_sort", what);
}

// Files and messages in no particular order, as a large build gives them.
std::vector<Diagnostic> largeBuild()
{
    std::vector<Diagnostic> list(static_cast<size_t>(Problems));
    quint32 seed = 12345;
    for (int i = 0; i < Problems; ++i) {
        seed = seed * 1103515245u + 12345u;
        Diagnostic &d = list[size_t(i)];
        d.path = QStringLiteral("/src/module%1/file%2.c").arg(seed % 97).arg(seed % 1013);
        d.fileText = d.path;
        d.fileState = 1;
        d.line = int(seed % 5000) + 1;
        d.column = int(seed % 80) + 1;
        d.severity = Diagnostic::Severity(seed % 3);
        d.message = QStringLiteral("unused variable 'v%1'").arg(seed % 100000);
        d.step = int(seed % 4);
    }
    return list;
}

// Waits until the viewport has painted once more.
void waitForPaint(QWidget *viewport)
{
    struct Spy : QObject
    {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    } spy;
    viewport->installEventFilter(&spy);
    viewport->update();
    while (!spy.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    viewport->removeEventFilter(&spy);
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication qtApp(argc, argv);
    std::vector<Diagnostic> list = largeBuild();
    ProblemsView view;
    view.resize(800, 400);
    view.show();
    BenchWindow::waitUntilExposed(view);
    view.setSource(&list);
    view.catchUpNow();
    while (view.model()->rowCount() < Problems)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QTableView *table = view.table();
    QHeaderView *header = table->horizontalHeader();

    double worst = 0;
    for (const int column : {ProblemsModel::LocationColumn, ProblemsModel::MessageColumn,
                             ProblemsModel::SeverityColumn}) {
        std::vector<double> gaps;
        for (int run = 0; run < 2 * Runs; ++run) { // each way round in turn
            QSignalSpy sorted(view.model(), &ProblemsModel::sorted);
            OutputBench::StallMeter meter;
            meter.start();
            const QPoint at(header->sectionViewportPosition(column) + 10, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            while (sorted.isEmpty())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            waitForPaint(table->viewport());
            meter.stop();
            if (view.model()->rowCount() != Problems)
                return fail("rows lost");
            gaps.push_back(meter.longestGapMs());
        }
        const double gap = BenchSupport::median(gaps);
        std::fprintf(stderr,
                     "problems-sort-1m: column %d, longest timer gap %.1f ms (median of %d)\n",
                     column, gap, 2 * Runs);
        worst = qMax(worst, gap);
    }
    std::printf("BENCH problems-sort-1m ratio=%.2f goal=1\n", worst / AllowedMs);
    return 0;
}
