#pragma once

#include "core/matrix/matrixrun.h"
#include "core/run/runlist.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Execution;
class QAction;

// The compile run as the window offers it: Run, Run selected, Stop and
// stop at first failure over the Execution object, with the rules that keep
// a run and the program's end apart (a second Run asks first, Exit during a
// run asks and stops it, a run keeps the program alive until it returns).
class RunController : public QObject
{
    Q_OBJECT

public:
    // What a run needs from the rest of the program: the document's command
    // lines (only the given positions for Run selected), the selection for
    // Run selected, and the document title for the output window's caption.
    struct Sources
    {
        std::function<RunList::Built(const QList<int> *positions)> runList;
        std::function<QList<int>()> selectedCompilers;
        std::function<QString()> documentTitle;
        // The project file; runs of the same one are compared.
        std::function<QString()> projectFile;
        // The passes of a run for every value of the variable `name`, with
        // their command lines (MatrixRun::build over the document).
        std::function<bool(const QString &name, QList<MatrixRun::PassRun> *runs, QString *error)>
            passRuns;
    };
    // The menu items the run enables and reads; the window owns them.
    struct Actions
    {
        QAction *run = nullptr;
        QAction *runSelected = nullptr;
        QAction *stop = nullptr;
        QAction *stopAtFailure = nullptr;
    };

    RunController(Sources sources, Actions actions);
    ~RunController() override;

    class Execution *execution() const { return pobjExecution.get(); }

    void Run();
    // Runs only the compiler that the tree's selection is in, with the same
    // banners and rules as Run.
    void RunSelected();
    // Ends the running step (its whole process group) and the rest of the
    // run; the run echoes that it was stopped.
    void Stop();
    // Carries the project out once per value of the variable `name`, that
    // value ticked for the pass only (the project is not touched): each pass
    // opens with its heading, Stop at first failure ends a pass and not the
    // next ones, Stop ends them all, and a table compares the passes.
    void RunForEveryValue(const QString &name);
    void ShowOutput();
    // True while a run is in progress (a stopped one until its process group
    // is gone); the teardown waits for its end.
    bool IsBusy() const;

    // Asked after the unsaved-changes question when the program is to end:
    // true when no run is going on or the user chose to stop it.
    bool confirmStopBeforeQuit();
    // The program is ending: no run starts any more, and `released` follows
    // once the last run has returned.
    void quitAccepted();
    // " [running]" while a run is under way, for the main window's caption.
    QString runCaptionNote() const;

    void stopAtFailureToggled(bool checked);

Q_SIGNALS:
    // A run started or ended (the caption shows it).
    void busyChanged(bool busy);
    // After quitAccepted, no run holds the program any more; emitted from
    // inside the run's call, so the receiver lets go from the event loop.
    void released();

private:
    friend struct ApplicationProbe; // tests read and set the private state

    void runEntries(const std::function<RunList::Built()> &build);
    // The passes one after the other; false when another run took the
    // output window over meanwhile (the table is then left out).
    bool carryOutPasses(const QList<MatrixRun::PassRun> &runs, int run,
                        QList<RunEngine::Summary> *summaries);
    bool stillShowing(int run) const;
    void showNoCompilers();
    bool makeRoomForRun();
    void waitForRunEnd();
    void onRunBusyChanged(bool busy);

    Sources m_sources;
    Actions m_actions;
    std::unique_ptr<class Execution> pobjExecution;
    // Lifetime: a run in progress keeps the program alive after Quit.
    int m_runDepth = 0;
    // Counts the runs started; a run for every value that sees the count
    // change knows that a newer run has the output window.
    int m_runsStarted = 0;
    bool m_quitAccepted = false;
};
