// The compile run: build the command lines, then let the run engine carry
// them out while the output window shows them.
#include "app/run/runcontroller.h"

#include "app/run/execution.h"
#include "app/run/runsettings.h"
#include "core/model/messagesink.h"
#include "core/model/titles.h"
#include "core/run/argumentlist.h"
#include "core/run/banner.h"
#include "core/run/runengine.h"
#include "core/run/runlist.h"

#include <QAction>
#include <QEventLoop>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

RunController::RunController(Sources sources, Actions actions)
    : m_sources(std::move(sources))
    , m_actions(actions)
{
    pobjExecution = std::make_unique<class Execution>(m_sources.documentTitle);
    pobjExecution->setStopAction(m_actions.stop);
    connect(pobjExecution.get(), &Execution::busyChanged, this, &RunController::onRunBusyChanged);
    // Run selected is there whenever Run is.
    if (m_actions.run && m_actions.runSelected) {
        connect(m_actions.run, &QAction::enabledChanged, m_actions.runSelected,
                &QAction::setEnabled);
        m_actions.runSelected->setEnabled(m_actions.run->isEnabled());
    }
    if (m_actions.stopAtFailure) {
        // Showing the stored choice is no toggle of the user's.
        const QSignalBlocker quiet(m_actions.stopAtFailure);
        m_actions.stopAtFailure->setChecked(RunSettings::stopAtFirstFailure());
    }
}

RunController::~RunController()
{
    // The output window goes with the Execution object; a running child is
    // neither waited for nor stopped.
    pobjExecution.reset();
}

void RunController::Run()
{
    runEntries([this] { return m_sources.runList(nullptr); });
}

void RunController::RunSelected()
{
    if (m_quitAccepted || !pobjExecution)
        return;
    const QList<int> positions =
        m_sources.selectedCompilers ? m_sources.selectedCompilers() : QList<int>();
    if (positions.isEmpty()) {
        Messages::show(QStringLiteral("Select a compiler, or one of its parameters or values, "
                                      "to run it alone."),
                       MsgButtons::Ok, MsgIcon::Exclamation, Titles::ApplicationTitle());
        return;
    }
    runEntries([this, positions] { return m_sources.runList(&positions); });
}

void RunController::Stop()
{
    if (pobjExecution)
        pobjExecution->Stop();
}

bool RunController::IsBusy() const
{
    return m_runDepth > 0 || (pobjExecution && pobjExecution->IsBusy());
}

// The run keeps the application alive until it returns, also after a Quit
// accepted while it waited; the teardown follows it.
void RunController::runEntries(const std::function<RunList::Built()> &build)
{
    // After Quit the roots are gone and the program is ending.
    if (m_quitAccepted || !pobjExecution || !makeRoomForRun())
        return;
    // Every command line is built before the first one is carried out, so
    // edits made while a step runs change nothing of this run.
    const RunList::Built built = build();
    if (!built.ok()) {
        // Nothing runs: a project refused by a substitution limit does not
        // even show the output window.
        Messages::show(QStringLiteral("The run cannot start: ") + built.error, MsgButtons::Ok,
                       MsgIcon::Critical, Titles::ApplicationTitle());
        return;
    }
    ++m_runDepth;
    ++m_runsStarted;
    const QList<ArgumentList> &entries = built.entries;
    class Execution *runner = pobjExecution.get();
    runner->Show();
    if (entries.isEmpty()) {
        showNoCompilers();
    } else {
        runner->Clear();
        const bool stopAtFailure = m_actions.stopAtFailure && m_actions.stopAtFailure->isChecked();
        runner->setComparisonKey(m_sources.projectFile ? m_sources.projectFile() : QString());
        if (runner->CarryOut(entries, stopAtFailure))
            waitForRunEnd();
    }
    if (--m_runDepth == 0 && m_quitAccepted)
        Q_EMIT released();
}

void RunController::showNoCompilers()
{
    pobjExecution->ForgetOutcome();
    pobjExecution->Echo(RunEngine::noCompilersIssue(), RunEngine::noCompilersStatus());
    Messages::show(RunEngine::noCompilersIssue() + QLatin1Char('\n') +
                       RunEngine::noCompilersStatus(),
                   MsgButtons::Ok, MsgIcon::Critical, Titles::ApplicationTitle());
}

void RunController::RunForEveryValue(const QString &name)
{
    if (m_quitAccepted || !pobjExecution || !m_sources.passRuns || !makeRoomForRun())
        return;
    // Every pass's command lines are built before the first one runs, as a
    // run builds its own.
    QList<MatrixRun::PassRun> runs;
    QString error;
    if (!m_sources.passRuns(name, &runs, &error) || runs.isEmpty()) {
        Messages::show(QStringLiteral("The run cannot start: ") + error, MsgButtons::Ok,
                       MsgIcon::Critical, Titles::ApplicationTitle());
        return;
    }
    ++m_runDepth;
    const int run = ++m_runsStarted;
    pobjExecution->Show();
    // The passes differ only in the variable's value: no compilers in one
    // means none in any.
    if (runs.first().entries.isEmpty()) {
        showNoCompilers();
    } else {
        pobjExecution->Clear();
        // The passes are not compared with the project's last run, nor one
        // with the next: they are meant to differ.
        pobjExecution->setComparisonKey(QString());
        QList<RunEngine::Summary> summaries;
        if (carryOutPasses(runs, run, &summaries)) {
            pobjExecution->waitForProblems();
            if (stillShowing(run)) {
                QList<MatrixRun::Row> rows;
                for (qsizetype i = 0; i < summaries.size(); ++i) {
                    rows.append(MatrixRun::Row::of(runs[i].pass.name(), summaries[i],
                                                   pobjExecution->diagnostics().diagnostics()));
                }
                pobjExecution->ShowText(MatrixRun::table(rows));
            }
        }
    }
    if (--m_runDepth == 0 && m_quitAccepted)
        Q_EMIT released();
}

bool RunController::carryOutPasses(const QList<MatrixRun::PassRun> &runs, int run,
                                   QList<RunEngine::Summary> *summaries)
{
    for (const MatrixRun::PassRun &pass : runs) {
        // Read for each pass: like a run, a pass takes the setting it starts with.
        const bool stopAtFailure = m_actions.stopAtFailure && m_actions.stopAtFailure->isChecked();
        pobjExecution->BeginPass(MatrixRun::heading(pass.pass), pass.pass.name());
        if (!pobjExecution->CarryOut(pass.entries, stopAtFailure))
            return false;
        waitForRunEnd();
        if (!stillShowing(run))
            return false;
        summaries->append(pobjExecution->lastSummary());
        // Stop ends every pass; a failure ends only its own.
        if (summaries->last().stopped)
            break;
    }
    return true;
}

bool RunController::stillShowing(int run) const
{
    return !m_quitAccepted && pobjExecution && m_runsStarted == run;
}

// A run in progress and its log stay as they are unless the user asks to
// stop it and start again; keeping it is the default.
bool RunController::makeRoomForRun()
{
    if (!pobjExecution->IsBusy())
        return true;
    const QString question =
        Banner::stillRunning() + QStringLiteral("\nStop the current run and start again?");
    if (Messages::show(question, MsgButtons::YesNo, MsgIcon::Exclamation,
                       Titles::ApplicationTitle()) != MsgAnswer::Yes)
        return false;
    pobjExecution->Stop();
    waitForRunEnd();
    return !m_quitAccepted && pobjExecution && !pobjExecution->IsBusy();
}

// Asked after the unsaved-changes question: the program never goes on
// running a step without its main window.
bool RunController::confirmStopBeforeQuit()
{
    if (!pobjExecution || !pobjExecution->IsBusy() || pobjExecution->IsStopping())
        return true;
    if (Messages::show(QStringLiteral("A run is in progress.\nStop it and exit?"),
                       MsgButtons::YesNo, MsgIcon::Exclamation,
                       Titles::ApplicationTitle()) != MsgAnswer::Yes)
        return false;
    pobjExecution->Stop();
    return true;
}

// A nested event loop rather than a polling one: no time is spent while the
// compiler runs, and the user's commands, repaints and a second Run are
// served meanwhile.
void RunController::waitForRunEnd()
{
    const QPointer<class Execution> runner = pobjExecution.get();
    while (runner && runner->IsBusy()) {
        QEventLoop loop;
        connect(runner, &Execution::busyChanged, &loop, [&loop](bool busy) {
            if (!busy)
                loop.quit();
        });
        connect(runner, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void RunController::onRunBusyChanged(bool busy)
{
    if (m_actions.stop)
        m_actions.stop->setEnabled(busy);
    Q_EMIT busyChanged(busy);
    if (!busy && m_quitAccepted && m_runDepth == 0)
        Q_EMIT released();
}

QString RunController::runCaptionNote() const
{
    return pobjExecution && pobjExecution->IsBusy() ? QStringLiteral(" [running]") : QString();
}

void RunController::stopAtFailureToggled(bool checked)
{
    RunSettings::setStopAtFirstFailure(checked);
}

void RunController::ShowOutput()
{
    if (pobjExecution)
        pobjExecution->Show();
}

void RunController::quitAccepted()
{
    m_quitAccepted = true;
}
