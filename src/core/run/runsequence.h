#pragma once

#include "argumentlist.h"
#include "childoutcome.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class ChildProcess;

// Carries out the entries of a run list in order, the way a run does: an
// entry whose first item is "cd" changes the program's current directory,
// any other entry starts its program, and the next entry begins only when
// that step's output has ended. What happens is told through signals, in
// the order in which an output window shows it, so that every front end
// shows the same run: echoed() for the banner of each entry, outputReady()
// for the child's bytes, stepEnded() after them.
//
// Nothing blocks; the event loop drives the steps. Entries that start no
// process (directory changes, failed starts) are carried out at once, so
// finished() may come before start() returns.
class RunSequence : public QObject
{
    Q_OBJECT

public:
    struct Summary
    {
        // Directory changes that failed, programs that could not be started,
        // and steps that ended with an exit code other than 0 or by a signal.
        // A step whose process closed its output and goes on counts as ended
        // normally: nothing says it failed.
        int failedSteps = 0;
        // stop() ended the run.
        bool stopped = false;
        // Entries were left out because the run stops at a failure.
        bool endedAtFailure = false;
        bool succeeded() const { return failedSteps == 0 && !stopped; }
    };

    explicit RunSequence(QObject *parent = nullptr);
    ~RunSequence() override;

    // When on, the first failing entry ends the run; the entries after it
    // are left out.
    void setStopAtFailure(bool on) { m_stopAtFailure = on; }

    // Starts carrying out `entries`. Does nothing while a run is under way.
    void start(const QList<ArgumentList> &entries);
    // Ends the running step's process group (SIGTERM, then SIGKILL after the
    // grace time) and leaves out the entries after it. The banner after the
    // run gives `reason` as its status (stoppedByUser() when empty).
    void stop(const QString &reason = QString());

    bool isRunning() const { return m_running; }
    // The process (and process group) of the running step; 0 when none.
    qint64 processId() const;

    // The banner of a run with nothing to carry out.
    static QString noCompilersIssue();
    static QString noCompilersStatus();
    // The banner after a run that stop() ended.
    static QString stoppedIssue();
    static QString stoppedByUser();
    // The banner after a run that ended at a failing entry.
    static QString endedAtFailureIssue();

Q_SIGNALS:
    // A banner: the issue line and, when Success is not empty, the status.
    void echoed(const QString &Issue, const QString &Success);
    // Bytes of the running child's joined output, as it wrote them.
    void outputReady(const QByteArray &bytes);
    // The step of a started child has ended.
    void stepEnded(const ChildOutcome &outcome);
    // A failure to show apart from the banners ("CreatePipe failed. ...").
    void problem(const QString &message);
    // The run is over; isRunning() is already false.
    void finished(const RunSequence::Summary &summary);

private:
    void advance();
    bool mayContinue() const;
    void changeDirectory(const ArgumentList &entry);
    bool startProcess(const ArgumentList &entry);
    void onStepFinished(const ChildOutcome &outcome);
    void end();

    ChildProcess *m_child;
    QList<ArgumentList> m_entries;
    qsizetype m_next = 0;
    Summary m_summary;
    QString m_stopReason;
    bool m_running = false;
    bool m_stopAtFailure = false;
};

Q_DECLARE_METATYPE(RunSequence::Summary)
