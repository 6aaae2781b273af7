// How often the idle main window wakes the process: timer events delivered
// per second over 5 s while a project is open and a run has ended, windows
// shown. An idle program should sleep until the user does something.

#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "benchwindow.h"
#include "core/model/datanodes.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int MeasureMs = 5000;

// Counts the timer events of every object but the one that ends the count.
class TimerEventCounter : public QObject
{
public:
    explicit TimerEventCounter(const QObject *ignored)
        : m_ignored(ignored)
    {}
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && watched != m_ignored)
            ++m_count;
        return false;
    }

private:
    const QObject *m_ignored;
    int m_count = 0;
};

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindow::useOffscreenUnlessSet();
    QApplication qtApp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    modMain::Main({});
    Application *app = modMain::MainApplication();
    app->FileNew();
    // One short run first: what a run starts must also stop.
    app->Compilers()->Clear();
    app->Compilers()->Add(QStringLiteral("true"));
    app->Refresh();
    app->Run();
    if (app->IsBusy()) {
        std::fprintf(stderr, "bench_idle: the run did not end\n");
        return 1;
    }
    settle(500);

    QTimer end;
    end.setSingleShot(true);
    TimerEventCounter counter(&end);
    qtApp.installEventFilter(&counter);
    int wakeUps = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [&wakeUps] { ++wakeUps; });
    QEventLoop loop;
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    end.start(MeasureMs);
    loop.exec();
    qtApp.removeEventFilter(&counter);

    const double perSecond = counter.count() * 1000.0 / MeasureMs;
    std::printf("idle-wakeups: %d timer events, %d event-loop wake-ups in %d ms\n", counter.count(),
                wakeUps, MeasureMs);
    std::printf("BENCH idle-wakeups ratio=%.2f goal=1\n", perSecond);
    modMain::Shutdown();
    return 0;
}
