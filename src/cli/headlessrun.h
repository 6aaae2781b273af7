#pragma once

#include "argumentlist.h"
#include "runsequence.h"
#include "runtranscript.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QObject>

class OutputStream;
class RunRecorder;
class StopSignals;

// Carries out a run list with the text of the output window on standard
// output, and turns the run's outcome into the program's exit status.
// SIGINT and SIGTERM stop the run.
class HeadlessRun : public QObject
{
    Q_OBJECT

public:
    HeadlessRun(OutputStream &output, OutputStream &errors, QObject *parent = nullptr);
    ~HeadlessRun() override;

    // Runs the entries to their end and returns the exit status: 0 when all
    // succeeded, 1 when one failed or there was nothing to run, 128 + N when
    // signal N stopped the run.
    int exec(const QList<ArgumentList> &entries, bool failFast);
    // Passes the banners, output and step ends on to recorder as well (for
    // the reports after the run); nullptr for none. Not owned.
    void setRecorder(RunRecorder *recorder) { m_recorder = recorder; }

private:
    void onEchoed(const QString &Issue, const QString &Success);
    void onOutput(const QByteArray &bytes);
    void onStepEnded(const ChildOutcome &outcome);
    void onFinished(const RunSequence::Summary &summary);
    void onStopSignal(int signalNumber);
    void awaitStoppedGroup();
    void write(const QByteArray &bytes);

    OutputStream &m_output;
    OutputStream &m_errors;
    RunSequence m_sequence;
    RunTranscript m_transcript;
    StopSignals *m_signals;
    RunRecorder *m_recorder = nullptr;
    QEventLoop m_loop;
    QElapsedTimer m_sinceStop;
    qint64 m_stoppedGroup = 0;
    int m_stopSignal = 0;
    int m_status = 0;
    bool m_done = false;
    bool m_outputLossReported = false;
};
