#pragma once

#include "argumentlist.h"
#include "escapestripper.h"
#include "runsequence.h"
#include "runtranscript.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QObject>

class OutputStream;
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
    // Takes the escape sequences out of the steps' output (for a reader
    // that is not a terminal).
    void setStripEscapes(bool strip) { m_stripEscapes = strip; }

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
    QEventLoop m_loop;
    QElapsedTimer m_sinceStop;
    qint64 m_stoppedGroup = 0;
    int m_stopSignal = 0;
    int m_status = 0;
    bool m_done = false;
    bool m_outputLossReported = false;
    bool m_stripEscapes = false;
    EscapeStripper m_stripper;
};
