#pragma once

#include "core/run/argumentlist.h"
#include "core/run/childoutcome.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class ChildProcess;
class PseudoTerminal;

// Carries out a run for every front end. It takes the argument lists as they
// were built (it builds nothing) and carries them out in order: an entry
// whose first item is "cd" changes the program's current directory, any
// other entry starts its program with the items as argv, and the next entry
// begins only when that step's output has ended. It counts the failures,
// ends the run at the first one when asked to, stops the running step's
// whole process group on request, and ends a run with one summary line.
// What happens is told through signals, in the order in which an output
// window shows it, so that every front end shows the same run: echoed() for
// each banner, outputReady() for the child's bytes, stepEnded() after them,
// summarized() at the end, then finished().
//
// Nothing blocks; the event loop drives the steps. Entries that start no
// process (directory changes, failed starts) are carried out at once, so
// finished() may come before start() returns. A stopped run finishes only
// once nothing of the stopped step's process group runs any more.
class RunEngine : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Run,  // closing banners after a stop or a failure, and the summary
        Step, // one command line on its own: its banner and status only
    };

    struct Summary
    {
        // Entries carried out (directory changes and failed starts too).
        int steps = 0;
        // Directory changes that failed, programs that could not be started,
        // and steps that ended with an exit code other than 0 or by a signal.
        // A step whose process closed its output and goes on counts as ended
        // normally: nothing says it failed.
        int failedSteps = 0;
        // From start() until the end of the last step.
        qint64 durationMs = 0;
        // stop() ended the run.
        bool stopped = false;
        // Entries were left out because the run stops at a failure.
        bool endedAtFailure = false;
        bool succeeded() const { return failedSteps == 0 && !stopped; }
    };

    explicit RunEngine(QObject *parent = nullptr);
    ~RunEngine() override;

    // When on, the first failing entry ends the run; the entries after it
    // are left out. Applies to runs started afterwards.
    void setStopAtFailure(bool on) { m_stopAtFailure = on; }
    bool stopAtFailure() const { return m_stopAtFailure; }
    // The time stop() gives a process group between SIGTERM and SIGKILL;
    // negative: GroupStopper's default.
    void setGraceMs(int graceMs);

    // When on, every step of later runs gets a pseudo-terminal of its own
    // of the given size as its standard input, output and error (see
    // ChildProcess::setOnTerminal); `inputEnded`: nobody can type, so each
    // step finds the end of its input at once.
    void setStepsOnTerminal(bool on, bool inputEnded = false);
    bool stepsOnTerminal() const;
    // The size of the steps' terminals, the running one's too.
    void setTerminalSize(int columns, int rows);
    // The running step's terminal; null when it runs on pipes or none runs.
    PseudoTerminal *stepTerminal() const;

    // Starts carrying out `entries`; false (and nothing happens) while a run
    // is under way.
    bool start(const QList<ArgumentList> &entries);
    // Starts one program on its own (Step mode): no "cd" decision, no
    // closing banner, no summary. Its banner shows `issue`. False while a
    // run is under way.
    bool startStep(const ArgumentList &entry, const QString &issue);
    Mode mode() const { return m_mode; }
    // Ends the running step's process group (SIGTERM, then SIGKILL after the
    // grace time) and leaves out the entries after it. The banner after the
    // run gives `reason` as its status (stoppedByUser() when empty).
    void stop(const QString &reason = QString());

    // From start() until finished().
    bool isRunning() const { return m_running; }
    // True from stop() until finished().
    bool isStopping() const { return m_running && m_summary.stopped; }
    // True while a started child's step runs.
    bool isStepRunning() const;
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
    // The line after the last step: "# run ended after 1.25 s: 3 steps ran,
    // 1 failed", without a line break.
    static QString summaryLine(const Summary &summary);
    // The outcome in a few words, for a caption: "3 steps, 1 failed",
    // with ", stopped" when stop() ended the run.
    static QString outcomeCaption(const Summary &summary);

Q_SIGNALS:
    // A run has begun; isRunning() is already true.
    void started();
    // A banner: the issue line and, when Success is not empty, the status.
    // Folder is the folder a step runs in (for a "cd", the one it leaves the
    // run in); empty for the banners of the run itself.
    void echoed(const QString &Issue, const QString &Success, const QString &Folder);
    // A child was started (before the banner of its step).
    void processStarted(qint64 pid);
    // A child could not be started; `pipes` when its pipes could not be made.
    void processNotStarted(int error, bool pipes);
    // Bytes of the running child's joined output, as it wrote them.
    void outputReady(const QByteArray &bytes);
    // The process of the running step has ended; its step goes on while
    // something it started holds the output.
    void processExited(const ChildOutcome &outcome);
    // The step of a started child has ended.
    void stepEnded(const ChildOutcome &outcome);
    // A failure to show apart from the banners ("CreatePipe failed. ...").
    void problem(const QString &message);
    // The summary line of a run (summaryLine()); not sent in Step mode.
    void summarized(const QString &line);
    // The run is over; isRunning() is already false.
    void finished(const RunEngine::Summary &summary);

private:
    void advance();
    bool mayContinue() const;
    void changeDirectory(const ArgumentList &entry);
    bool startProcess(const ArgumentList &entry);
    void onStepFinished(const ChildOutcome &outcome);
    void onStoppedGroupGone(qint64 group);
    bool begin(const QList<ArgumentList> &entries, Mode mode);
    void end();

    ChildProcess *m_child;
    QList<ArgumentList> m_entries;
    qsizetype m_next = 0;
    Summary m_summary;
    QString m_stopReason;
    QElapsedTimer m_clock;
    Mode m_mode = Mode::Run;
    QString m_stepIssue;
    qint64 m_stoppedGroup = 0;
    bool m_running = false;
    bool m_ending = false;
    bool m_stopAtFailure = false;
};

Q_DECLARE_METATYPE(RunEngine::Summary)
