#pragma once

#include "core/run/argumentlist.h"
#include "core/run/escapestripper.h"
#include "core/run/runengine.h"
#include "core/run/runtranscript.h"

#include <QEventLoop>
#include <QList>
#include <QObject>

class OutputStream;
class RunInterruption;
class RunRecorder;
class StopSignals;
class TerminalJobControl;

// The terminal's view of a run: carries out a run list through the run
// engine with the text of the output window on standard output, and turns
// the run's outcome into the program's exit status. The stop signals
// (StopSignals) stop the run.
class HeadlessRun : public QObject
{
    Q_OBJECT

public:
    HeadlessRun(OutputStream &output, OutputStream &errors, QObject *parent = nullptr);
    ~HeadlessRun() override;

    // The time a stopped step's process group gets between SIGTERM and
    // SIGKILL; negative: the default.
    void setGraceMs(int graceMs) { m_engine.setGraceMs(graceMs); }

    // Runs the entries to their end and returns the exit status: 0 when all
    // succeeded, 1 when one failed, there was nothing to run or the output
    // could not be written, 128 + N when signal N stopped the run. When the run was stopped,
    // nothing of the step's process group runs any more when it returns.
    int exec(const QList<ArgumentList> &entries, bool failFast);
    // Takes the escape sequences out of the steps' output (for a reader
    // that is not a terminal).
    // Passed through, they are followed by a style reset before Kestrune's
    // own lines.
    void setStripEscapes(bool strip)
    {
        m_stripEscapes = strip;
        m_transcript.setResetStyle(!strip);
    }
    // When on and this program has no terminal of its own, each step runs
    // on a pseudo-terminal of its own of `columns` × `rows`, finding the end
    // of its input at once. With a terminal, the steps get that one.
    void setStepsOnTerminal(bool on, int columns, int rows);
    // Passes the banners, output and step ends on to recorder as well (for
    // the reports after the run); nullptr for none. Not owned.
    void setRecorder(RunRecorder *recorder) { m_recorder = recorder; }
    // A request on `interruption` stops the run as a stop signal does, with
    // the request's reason as its status; one made before exec() runs
    // nothing. Not owned; nullptr for none.
    void setInterruption(RunInterruption *interruption);

private:
    void onEchoed(const QString &Issue, const QString &Success, const QString &Folder);
    void onOutput(const QByteArray &bytes);
    void onStepEnded(const ChildOutcome &outcome);
    void onFinished(const RunEngine::Summary &summary);
    void onStopSignal(int signalNumber);
    void onInterrupted(const QString &reason);
    void write(const QByteArray &bytes);

    OutputStream &m_output;
    OutputStream &m_errors;
    RunEngine m_engine;
    RunTranscript m_transcript;
    StopSignals *m_signals;
    TerminalJobControl *m_jobControl;
    RunRecorder *m_recorder = nullptr;
    RunInterruption *m_interruption = nullptr;
    QEventLoop m_loop;
    int m_stopSignal = 0;
    int m_status = 0;
    bool m_done = false;
    bool m_outputLossReported = false;
    bool m_stripEscapes = false;
    EscapeStripper m_stripper;
};
