#pragma once

// Helpers of the output-window benchmarks: a project of one compiler carried
// out through Application::Run with the output window shown, the clock
// stopped once the view has painted its last line; a meter of the longest
// gap of a 10 ms timer; and the generated outputs the children print.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class Application;
class Execution;
class OutputView;

namespace OutputBench {

// Starts the program's application object (offscreen) with both windows
// shown; the QApplication must exist.
Application *startApplication();
OutputView &outputView(Application &app);

// Makes the project one active compiler whose command line is items.
void setCommand(Application &app, const QStringList &items);

// Carries the project out through Application::Run and waits until the
// view's last coalesced update has been painted; milliseconds.
double runUntilPaintedMs(Application &app);

// Runs `cat path` through runner to its end, until the view has painted its
// last line and the problems list holds every diagnostic; tick (if any) is
// called then, before the clock stops. Milliseconds from before the output
// is cleared, or -1 when cat could not be started.
double catRunMs(Execution &runner, const QString &path, const std::function<void()> &tick = {});

// Processes events until the view has painted everything appended so far.
void waitUntilPainted(OutputView &view);

// The longest time between two ticks of a 10 ms timer while it runs.
class StallMeter : public QObject
{
public:
    StallMeter();
    void start();
    void stop();
    double longestGapMs() const { return m_longest; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longest = 0;
};

// Lines such as a compiler prints, about `bytes` long in all with colour
// escapes of the kind `-fdiagnostics-color` gives; or the same text without
// them (shorter by the escapes).
QByteArray compilerLikeOutput(qint64 bytes, bool coloured);
// The same lines without escapes, as many as make `bytes` (to the end of
// the line that reaches it): plain text of a coloured log's size.
QByteArray plainOutputOfSize(qint64 bytes);

// Writes bytes to path; false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace OutputBench
