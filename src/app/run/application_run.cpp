// The compile run: build the command lines, then let the run engine carry
// them out while the output window shows them.
#include "app/shell/application.h"

#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/run/execution.h"
#include "app/run/runonchange.h"
#include "app/run/runsettings.h"
#include "app/shell/modmain.h"
#include "core/model/messagesink.h"
#include "core/model/nodekey.h"
#include "core/model/titles.h"
#include "core/run/argumentlist.h"
#include "core/run/banner.h"
#include "core/run/runengine.h"
#include "core/run/runlist.h"

#include <QAction>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

void Application::setUpRun()
{
    pobjExecution = std::make_unique<class Execution>([this] { return FileTitle(); });
    pobjExecution->setStopAction(pobjForm->mnuFileStop);
    pobjExecution->shareProblemKeys(pobjForm);
    connect(pobjExecution.get(), &Execution::busyChanged, this, &Application::onRunBusyChanged);
    frmMain *f = pobjForm;
    pobjFormMnuFileRunSelected = f->mnuFileRunSelected;
    connect(f->mnuFileRunSelected, &QAction::triggered, this,
            &Application::pobjFormMnuFileRunSelected_Click);
    // Run selected is there whenever Run is.
    connect(f->mnuFileRun, &QAction::enabledChanged, f->mnuFileRunSelected, &QAction::setEnabled);
    f->mnuFileRunSelected->setEnabled(f->mnuFileRun->isEnabled());
    pobjFormMnuFileStopAtFailure = f->mnuFileStopAtFailure;
    f->mnuFileStopAtFailure->setChecked(RunSettings::stopAtFirstFailure());
    connect(f->mnuFileStopAtFailure, &QAction::toggled, this,
            &Application::pobjFormMnuFileStopAtFailure_Toggled);
    new RunOnChange(
        f->mnuFile, f->mnuFileStopAtFailure, f, pobjExecution.get(),
        [this] { return pstrFileName; }, [this] { Run(); }, this);
}

void Application::Run()
{
    runEntries([this] { return buildRunList(); });
}

void Application::RunSelected()
{
    if (m_quitAccepted || !pobjExecution)
        return;
    const QList<int> positions = selectedCompilerPositions();
    if (positions.isEmpty()) {
        Messages::show(QStringLiteral("Select a compiler, or one of its parameters or values, "
                                      "to run it alone."),
                       MsgButtons::Ok, MsgIcon::Exclamation, modMain::ApplicationTitle());
        return;
    }
    runEntries([this, positions] { return buildRunList(&positions); });
}

void Application::Stop()
{
    if (pobjExecution)
        pobjExecution->Stop();
}

bool Application::IsBusy() const
{
    return m_runDepth > 0 || (pobjExecution && pobjExecution->IsBusy());
}

// The run keeps the application alive until it returns, also after a Quit
// accepted while it waited; the teardown follows it.
void Application::runEntries(const std::function<RunList::Built()> &build)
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
                       MsgIcon::Critical, modMain::ApplicationTitle());
        return;
    }
    ++m_runDepth;
    const QList<ArgumentList> &entries = built.entries;
    class Execution *runner = pobjExecution.get();
    runner->Show();
    if (entries.isEmpty()) {
        runner->ForgetOutcome();
        runner->Echo(RunEngine::noCompilersIssue(), RunEngine::noCompilersStatus());
        Messages::show(RunEngine::noCompilersIssue() + QLatin1Char('\n') +
                           RunEngine::noCompilersStatus(),
                       MsgButtons::Ok, MsgIcon::Critical, modMain::ApplicationTitle());
    } else {
        runner->Clear();
        const bool stopAtFailure =
            pobjFormMnuFileStopAtFailure && pobjFormMnuFileStopAtFailure->isChecked();
        runner->setComparisonKey(pstrFileName);
        if (runner->CarryOut(entries, stopAtFailure))
            waitForRunEnd();
    }
    if (--m_runDepth == 0 && m_quitAccepted)
        QTimer::singleShot(0, [] { modMain::ReleaseApplication(); });
}

// A run in progress and its log stay as they are unless the user asks to
// stop it and start again; keeping it is the default.
bool Application::makeRoomForRun()
{
    if (!pobjExecution->IsBusy())
        return true;
    const QString question =
        Banner::stillRunning() + QStringLiteral("\nStop the current run and start again?");
    if (Messages::show(question, MsgButtons::YesNo, MsgIcon::Exclamation,
                       modMain::ApplicationTitle()) != MsgAnswer::Yes)
        return false;
    pobjExecution->Stop();
    waitForRunEnd();
    return !m_quitAccepted && pobjExecution && !pobjExecution->IsBusy();
}

// Asked after the unsaved-changes question: the program never goes on
// running a step without its main window.
bool Application::confirmStopBeforeQuit()
{
    if (!pobjExecution || !pobjExecution->IsBusy() || pobjExecution->IsStopping())
        return true;
    if (Messages::show(QStringLiteral("A run is in progress.\nStop it and exit?"),
                       MsgButtons::YesNo, MsgIcon::Exclamation,
                       modMain::ApplicationTitle()) != MsgAnswer::Yes)
        return false;
    pobjExecution->Stop();
    return true;
}

// A nested event loop rather than a polling one: no time is spent while the
// compiler runs, and the user's commands, repaints and a second Run are
// served meanwhile.
void Application::waitForRunEnd()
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

void Application::onRunBusyChanged(bool busy)
{
    if (pobjForm && pobjForm->mnuFileStop)
        pobjForm->mnuFileStop->setEnabled(busy);
    // The caption names a document only once there is one (Run is enabled
    // with it).
    if (pobjFormMnuFileRun && pobjFormMnuFileRun->isEnabled())
        setCaptionFromTitle();
    if (!busy && m_quitAccepted && m_runDepth == 0)
        QTimer::singleShot(0, [] { modMain::ReleaseApplication(); });
}

QString Application::runCaptionNote() const
{
    return pobjExecution && pobjExecution->IsBusy() ? QStringLiteral(" [running]") : QString();
}

QList<int> Application::selectedCompilerPositions() const
{
    if (plngContentActive != 1 || !pobjFormTvwContent)
        return {};
    const int compiler = modMain::KeyIndexC(ContentTree::keyOf(pobjFormTvwContent->selectedNode()));
    if (compiler <= 0)
        return {};
    return {compiler};
}

void Application::pobjFormMnuFileRunSelected_Click()
{
    RunSelected();
}

void Application::pobjFormMnuFileStopAtFailure_Toggled(bool checked)
{
    RunSettings::setStopAtFirstFailure(checked);
}
