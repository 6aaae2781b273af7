// The compile run: build every command line, then carry them out in order.
#include "application.h"

#include "argumentlist.h"
#include "directorychange.h"
#include "execution.h"
#include "frmmain.h"
#include "messagesink.h"
#include "modmain.h"
#include "runlist.h"
#include "runsequence.h"
#include "runstep.h"
#include "titles.h"

#include <QAction>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

void Application::Run()
{
    // After Quit the roots are gone and the program is ending.
    if (m_quitAccepted || !pobjExecution)
        return;
    beginRun();
    carryOutRun();
    endRun();
}

void Application::Stop()
{
    if (m_runDepth == 0)
        return;
    m_stopRequested = true;
    if (pobjExecution)
        pobjExecution->Stop();
}

// The run keeps the application alive until it returns, also after a Quit
// accepted while it waited; the teardown follows the outermost run.
void Application::beginRun()
{
    if (m_runDepth++ == 0) {
        m_stopRequested = false;
        m_stopEchoed = false;
        setStopEnabled(true);
    }
}

void Application::endRun()
{
    if (--m_runDepth > 0)
        return;
    setStopEnabled(false);
    if (m_quitAccepted)
        QTimer::singleShot(0, [] { modMain::ReleaseApplication(); });
}

void Application::carryOutRun()
{
    // Every command line is built before the first one is carried out, so
    // edits made while a step runs change nothing of this run.
    const RunList::Built built = buildRunList();
    if (!built.ok()) {
        // Nothing runs: a hostile project is refused before the first step.
        Messages::show(QStringLiteral("The run cannot start: ") + built.error, MsgButtons::Ok,
                       MsgIcon::Critical, modMain::ApplicationTitle());
        return;
    }
    const QList<ArgumentList> &entries = built.entries;
    class Execution *runner = pobjExecution.get();
    runner->Show();
    if (entries.isEmpty()) {
        runner->Echo(RunSequence::noCompilersIssue(), RunSequence::noCompilersStatus());
        Messages::show(RunSequence::noCompilersIssue() + QLatin1Char('\n') +
                           RunSequence::noCompilersStatus(),
                       MsgButtons::Ok, MsgIcon::Critical, modMain::ApplicationTitle());
        return;
    }
    runner->Clear();
    for (const ArgumentList &entry : entries) {
        if (m_stopRequested)
            break;
        carryOut(entry);
    }
    if (m_stopRequested && !m_stopEchoed && pobjExecution) {
        m_stopEchoed = true;
        pobjExecution->Echo(RunSequence::stoppedIssue(), RunSequence::stoppedByUser());
    }
}

void Application::carryOut(const ArgumentList &entry)
{
    if (!pobjExecution)
        return;
    if (RunStep::isDirectoryChange(entry)) {
        const QString status = DirectoryChange::change(RunStep::directoryOf(entry));
        pobjExecution->Echo(RunStep::directoryIssue(entry), status);
        return;
    }
    // The result is not looked at: a failed start is echoed and the run
    // goes on with the next entry.
    pobjExecution->Execute(entry.JoinedText());
    waitWhileRunning();
}

// A nested event loop rather than a polling one: no time is spent while the
// compiler runs, and the user's commands, repaints and a second Run are
// served meanwhile. A second Run waits for the same child in a loop of its
// own; both loops end when the child's output has ended.
void Application::waitWhileRunning()
{
    const QPointer<class Execution> runner = pobjExecution.get();
    while (runner && runner->Running()) {
        QEventLoop loop;
        connect(runner, &Execution::runningChanged, &loop, [&loop](bool running) {
            if (!running)
                loop.quit();
        });
        connect(runner, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void Application::setStopEnabled(bool enabled)
{
    if (pobjForm && pobjForm->mnuFileStop)
        pobjForm->mnuFileStop->setEnabled(enabled);
}
