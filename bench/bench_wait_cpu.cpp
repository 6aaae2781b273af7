// The processor time Kestrune itself spends (user and system, all its
// threads) while a run waits for a compiler that does nothing for 2 seconds
// (`sleep 2` through Application::Run, windows shown), over the wall time of
// the run. The child's own time is not counted.

#include "app/run/execution.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchsupport.h"
#include "benchwindow.h"
#include "core/model/datanodes.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int Runs = 3;

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication qtApp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    modMain::Main({});
    Application *app = modMain::MainApplication();
    DataNode *sleep = app->Compilers()->Add(QStringLiteral("sleep"));
    sleep->Childs()->Add(QStringLiteral("2"));

    std::vector<double> ratios;
    double wallTotal = 0;
    double cpuTotal = 0;
    for (int run = 0; run < Runs; ++run) {
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        app->Run();
        const double wall = BenchSupport::secondsSince(clock);
        const double cpu = cpuSeconds() - cpuBefore;
        if (wall < 1.9) {
            std::fprintf(stderr, "bench_wait_cpu: sleep 2 did not run\n");
            return 1;
        }
        ratios.push_back(cpu / wall);
        wallTotal += wall;
        cpuTotal += cpu;
    }
    std::printf("wait-cpu: %.2f s of wall time, %.4f s of processor time over %d runs\n", wallTotal,
                cpuTotal, Runs);
    std::printf("BENCH wait-cpu ratio=%.4f goal=0.01\n", BenchSupport::median(ratios));
    modMain::Shutdown();
    return 0;
}
