#pragma once

#include "app/output/outputdiagnostics.h"
#include "app/run/runcomparison.h"
#include "core/run/argumentlist.h"
#include "core/run/childoutputranges.h"
#include "core/run/runengine.h"
#include "core/run/runtranscript.h"
#include "core/run/utf8streamdecoder.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class frmExec;
class NewProblemsFilter;
class OutputProblems;
class OutputView;
class QAction;
class QMenu;
class QTimer;
class StepTerminalLink;
struct ChildOutcome;

// The output window's view of the run engine: it owns the output window and
// the engine, and shows what the engine reports (banners, the children's
// output, their status lines and the run's summary) in the output view.
// Execute carries out one command line on its own; CarryOut a whole run.
class Execution : public QObject
{
    Q_OBJECT

public:
    // The document title that Show puts into the caption.
    using TitleSource = std::function<QString()>;

    explicit Execution(TitleSource documentTitle = {});
    ~Execution() override;

    // Empties the output window's text; Output() is not touched.
    // The caption no longer names the last run's outcome: a run found
    // nothing to run (Clear does the same).
    void ForgetOutcome();
    void Clear();
    // Appends a banner with the issue line and, when Success is not empty,
    // the status line, and the line naming Folder when it is not empty;
    // shows the window when it is hidden, but does not bring it to the front.
    void Echo(const QString &Issue, const QString &Success = QString(),
              const QString &Folder = QString());
    // Starts the program that CommandLine names, with its items as argv
    // (never through a shell); true when it was started. Echoes the step
    // either way: "success", or "error: CreateProcess failed (N): reason" with N the
    // errno of the failed call (EBUSY while a child or a run is under way,
    // after the "Still running!" box).
    bool Execute(const QString &CommandLine);
    // Everything the current child wrote since its start, decoded from the
    // bytes as they arrived (kept as bytes, decoded on each call). While the
    // child's output goes on, a character whose last bytes are still to come
    // is left out.
    QString Output() const;
    // True from a successful start until the child's output has ended.
    bool Running() const { return m_engine.isStepRunning(); }
    // Sets the caption, shows the window and brings it to the front.
    void Show();
    // Ends the running child's whole process group (SIGTERM, then SIGKILL
    // after the grace time) and the rest of the run; Running() turns false
    // once its output has ended. Nothing when idle.
    void Stop();

    // Carries out a run of the given entries (the output is not cleared);
    // false, and nothing happens, while a run or a child is under way.
    bool CarryOut(const QList<ArgumentList> &entries, bool stopAtFailure);
    // A pass of a run for every value begins (the output is not cleared):
    // its heading is shown, the problems found after it are the pass's, and
    // its first banner starts as on an emptied view.
    void BeginPass(const QString &heading, const QString &pass);
    // Appends text of Kestrune's own, such as the table after the passes.
    void ShowText(const QString &text);
    // How the last run that ended went.
    const RunEngine::Summary &lastSummary() const { return m_lastSummary; }
    // Returns once every problem of the output shown so far has been read
    // (the events of the window are served meanwhile).
    void waitForProblems();
    // True from the start of a run (or of Execute's child) until the engine
    // has finished it; a stopped run also waits for its process group.
    bool IsBusy() const { return m_engine.isRunning(); }
    bool IsStopping() const { return m_engine.isStopping(); }
    RunEngine &engine() { return m_engine; }

    // The project file of the runs that follow: their problems are compared
    // with those of its last run (empty: an unsaved project, not compared).
    void setComparisonKey(const QString &projectFile) { m_comparisonKey = projectFile; }
    NewProblemsFilter *newProblems() const { return m_newProblems; }

    // An action that the output view's context menu offers besides its own.
    void setStopAction(QAction *action);
    // Makes the keys of the output's problems (F8, Shift+F8) work in window
    // too, the main window.
    void shareProblemKeys(QWidget *window);

    frmExec *form() const { return pobjForm; }
    const OutputDiagnostics &diagnostics() const { return m_diagnostics; }
    OutputDiagnostics &diagnostics() { return m_diagnostics; }

Q_SIGNALS:
    // Emitted when Running() turns true (a child was started) and when it
    // turns false (its output has ended and its status line is shown).
    void runningChanged(bool running);
    // Emitted when IsBusy() turns true and when it turns false.
    void busyChanged(bool busy);

private:
    void pobjForm_QueryUnload(bool &Cancel, int UnloadMode);
    void pobjForm_Resize();
    void pobjFormTmrTick_Timer();
    void pobjFormTxtOutput_ContextMenu(QMenu *menu);
    void saveOutputAs();
    void resetTranscript();
    void connectEngine();
    void onProcessStarted();
    void onProcessNotStarted(int error, bool pipes);
    void onOutput(const QByteArray &bytes);
    void onStepEnded(const ChildOutcome &outcome);
    void onStarted();
    void onFinished(const RunEngine::Summary &summary);
    void refuseWhileRunning();
    void ShowIfHidden();
    void setCaption();
    void appendToView(const QByteArray &bytes);
    void appendChildOutput(const QByteArray &bytes);
    void appendToView(const QString &text);
    void appendCounted(const QByteArray &bytes);

    frmExec *pobjForm = nullptr;
    QPointer<QTimer> pobjFormTmrTick;
    QPointer<OutputView> pobjFormTxtOutput;
    RunEngine m_engine;
    TitleSource m_documentTitle;
    // The document title at the last Show, and how the current or last run
    // went; the caption shows both.
    QString m_shownTitle;
    QString m_runNote;
    bool m_runMode = false;
    // Where the bytes the current child wrote lie in the view's buffer (their
    // only copy); Output() decodes them.
    ChildOutputRanges pstrOutput;
    // Splits the output at character boundaries for the view, so that a
    // banner never lands between the bytes of one character.
    Utf8StreamDecoder m_viewDecoder;
    // Kestrune's own lines placed as kestrune-run places them.
    RunTranscript m_transcript;
    QPointer<QAction> m_stopAction;
    // The diagnostics of the shown text, and the problems list that shows them.
    OutputDiagnostics m_diagnostics;
    OutputProblems *m_problems = nullptr;
    // The problems against the last run of the same project.
    RunComparison m_comparison;
    QString m_comparisonKey;
    RunEngine::Summary m_lastSummary;
    NewProblemsFilter *m_newProblems = nullptr;
    // The terminal of a step that runs on one, and the input line for it.
    StepTerminalLink *m_terminalLink = nullptr;
};
