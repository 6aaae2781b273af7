/*
 * Drives the application and its output view for benchmarks and generates compiler-like text to
 * show in it. startApplication comes first; setCommand then fills the compilers that
 * runUntilPaintedMs runs, with waitUntilPainted deciding when its clock stops. catRunMs goes
 * straight to the runner and also waits for the diagnostics and the problems list. The waits keep
 * the event loop turning, which paints and StallMeter's timer depend on.
 */
#include "outputbench.h"

#include "benchsupport.h"

#include "app/content/frmmain.h"
#include "app/output/frmexec.h"
#include "app/output/outputview.h"
#include "app/output/problemsview.h"
#include "app/run/execution.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>

namespace OutputBench {

namespace {

// Notes that the viewport has painted.
class PaintSpy : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        // False passes the event on, so the viewport still paints.
        return false;
    }
};

} // namespace

Application *startApplication()
{
    // Otherwise Qt would quit the application once its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    modMain::Main({});
    Application *app = modMain::MainApplication();
    app->Execution()->Show();
    return app;
}

OutputView &outputView(Application &app)
{
    return *app.Execution()->form()->txtOutput;
}

void setCommand(Application &app, const QStringList &items)
{
    DataNodes *compilers = app.Compilers();
    // Items count from 1, so removing the first one repeatedly empties the collection.
    while (compilers->Count() > 0)
        compilers->Remove(1);
    // The first item becomes the node and the rest its children; value(0) gives an empty string
    // for an empty list instead of failing.
    DataNode *compiler = compilers->Add(items.value(0));
    for (const QString &item : items.mid(1))
        compiler->Childs()->Add(item);
}

void waitUntilPainted(OutputView &view)
{
    PaintSpy spy;
    view.viewport()->installEventFilter(&spy);
    while (view.hasPendingUpdate())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The last update asked for a repaint; it comes with the next turns.
    view.viewport()->update();
    // A hidden widget gets no paint event from update(), so the view must be shown before this
    // wait.
    while (!spy.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    view.viewport()->removeEventFilter(&spy);
}

double runUntilPaintedMs(Application &app)
{
    QElapsedTimer clock;
    clock.start();
    app.Run();
    waitUntilPainted(outputView(app));
    return double(clock.nsecsElapsed()) / 1e6;
}

double catRunMs(Execution &runner, const QString &path, const std::function<void()> &tick)
{
    QElapsedTimer clock;
    clock.start();
    runner.Clear();
    if (!runner.Execute(QStringLiteral("cat ") + path))
        return -1;
    QEventLoop loop;
    // With loop as the context object, the connection ends when this function returns and loop is
    // destroyed.
    QObject::connect(&runner, &Execution::runningChanged, &loop, [&loop](bool running) {
        if (!running)
            loop.quit();
    });
    // If the run is already over, its signal has passed and exec() would have nothing to end it.
    if (runner.Running())
        loop.exec();
    frmExec *window = runner.form();
    // The child's end is not the end of the work: the view, the diagnostics and the list may each
    // still be catching up.
    while (window->txtOutput->hasPendingUpdate() || runner.diagnostics().isWorking() ||
           window->lstProblems->isCatchingUp())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Unlike update(), repaint() paints before it returns, so the paint falls within the measured
    // time.
    window->txtOutput->viewport()->repaint();
    if (tick)
        tick();
    return BenchSupport::millisecondsSince(clock);
}

StallMeter::StallMeter()
{
    m_timer.setInterval(10);
    // A coarse timer may fire early or late by design, which would blur the gaps being measured.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StallMeter::tick);
}

void StallMeter::start()
{
    m_longest = 0;
    m_clock.start();
    m_last = m_clock.nsecsElapsed();
    m_timer.start();
}

void StallMeter::stop()
{
    // Counts the gap still open now; a stall lasting until stop() would otherwise be missed, as
    // the timer had no chance to fire.
    tick();
    m_timer.stop();
}

void StallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    // The gap includes the normal interval: ticks at 10, 20 and 75 ms give 55, and an idle loop
    // gives about 10.
    m_longest = qMax(m_longest, double(now - m_last) / 1e6);
    m_last = now;
}

QByteArray compilerLikeOutput(qint64 bytes, bool coloured)
{
    const QByteArray bold = "\x1b[01m\x1b[K";
    const QByteArray magenta = "\x1b[01;35m\x1b[K";
    const QByteArray red = "\x1b[01;31m\x1b[K";
    const QByteArray green = "\x1b[01;32m\x1b[K";
    const QByteArray reset = "\x1b[m\x1b[K";
    QByteArray out;
    out.reserve(bytes + 512);
    qint64 colouredSize = 0;
    for (int n = 0; colouredSize < bytes; ++n) {
        // The moduli vary the names and positions yet keep the text the same on every call: n =
        // 100 gives src/module3/unit9.c:101:31 and, as 100 % 3 is 1, an error line.
        const QByteArray file =
            "src/module" + QByteArray::number(n % 97) + "/unit" + QByteArray::number(n % 13) + ".c";
        const QByteArray place =
            QByteArray::number(n % 900 + 1) + ":" + QByteArray::number(n % 70 + 1);
        QByteArray line;
        if (n % 3 == 0) {
            line = bold + file + ":" + place + ":" + reset + " " + magenta + "warning: " + reset +
                   "unused variable '" + bold + "value" + QByteArray::number(n) + reset + "' [" +
                   magenta + "-Wunused-variable" + reset + "]\n";
        } else if (n % 3 == 1) {
            line = bold + file + ":" + place + ":" + reset + " " + red + "error: " + reset +
                   "expected ';' before '}' token\n";
        } else {
            line = "  " + QByteArray::number(n % 900 + 1) + " |     int x = " + green + "y" +
                   reset + " + 1\n";
        }
        // Counted before the escapes are removed, so both variants hold the same lines for the
        // same bytes.
        colouredSize += line.size();
        if (!coloured) {
            for (const QByteArray &escape : {bold, magenta, red, green, reset})
                line.replace(escape, "");
        }
        out += line;
    }
    return out;
}

QByteArray plainOutputOfSize(qint64 bytes)
{
    // The escapes take less than half of the coloured bytes.
    QByteArray out = compilerLikeOutput(bytes * 2, false);
    // Starts at the last wanted byte: for 100 bytes, a newline at index 99 gives exactly 100, and
    // one at 130 gives 131.
    const qsizetype end = out.indexOf('\n', qsizetype(bytes) - 1);
    out.truncate(end < 0 ? out.size() : end + 1);
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace OutputBench
