#include "app/run/execution.h"

#include "app/output/terminalinputline.h"
#include "app/run/runsettings.h"
#include "app/run/stepterminallink.h"

#include "app/common/filedialog.h"
#include "app/output/frmexec.h"
#include "app/output/newproblemsfilter.h"
#include "app/output/outputproblems.h"
#include "app/output/outputview.h"
#include "app/output/problemsview.h"
#include "app/run/runannouncement.h"
#include "core/model/messagesink.h"
#include "core/model/titles.h"
#include "core/project/fileaccess.h"
#include "core/run/banner.h"
#include "core/run/runtranscript.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QSplitter>
#include <QTimer>

#include <cerrno>

namespace {
constexpr int TickIntervalMs = 100;
} // namespace

Execution::Execution(TitleSource documentTitle)
    : m_documentTitle(std::move(documentTitle))
{
    pobjForm = new frmExec();
    connect(pobjForm, &frmExec::queryUnload, this, &Execution::pobjForm_QueryUnload);
    connect(pobjForm, &frmExec::resized, this, &Execution::pobjForm_Resize);
    pobjForm->setWindowTitle(QStringLiteral("[Output] - ") + Titles::ApplicationTitle());
    pobjFormTmrTick = pobjForm->tmrTick;
    connect(pobjFormTmrTick, &QTimer::timeout, this, &Execution::pobjFormTmrTick_Timer);
    // The tick runs only while a run is under way: an idle program sleeps.
    pobjFormTmrTick->setInterval(TickIntervalMs);
    pobjFormTxtOutput = pobjForm->txtOutput;
    connect(pobjFormTxtOutput, &OutputView::contextMenuAboutToShow, this,
            &Execution::pobjFormTxtOutput_ContextMenu);
    connect(pobjFormTxtOutput, &OutputView::saveRequested, this, &Execution::saveOutputAs);
    m_transcript.setResetStyle(true);
    // However the view is emptied, Output() keeps what the child wrote.
    connect(pobjFormTxtOutput, &OutputView::aboutToClear, this, [this] {
        pstrOutput.keep(pobjFormTxtOutput->buffer());
        resetTranscript();
        m_diagnostics.clear();
        // The outcome in the caption is that of the output just dropped.
        if (!m_engine.isRunning())
            ForgetOutcome();
    });
    connectEngine();
    m_problems = new OutputProblems(pobjForm, &m_diagnostics, this);
    connect(pobjForm->mnuStepsOnTerminal, &QAction::triggered, this,
            [](bool on) { RunSettings::setStepsOnTerminal(on); });
    m_terminalLink = new StepTerminalLink(m_engine, pobjFormTxtOutput, pobjForm->txtInput, this);
    connect(m_terminalLink, &StepTerminalLink::inputShownChanged, this,
            &Execution::pobjForm_Resize);
    m_newProblems = new NewProblemsFilter(pobjForm->lstProblems);
}

Execution::~Execution()
{
    // Every step is attempted; a running child is neither waited for nor
    // stopped (it is still reaped when it ends).
    m_engine.disconnect(this);
    if (pobjForm)
        pobjForm->hide();
    pobjFormTxtOutput = nullptr;
    if (pobjFormTmrTick) {
        pobjFormTmrTick->stop();
        pobjFormTmrTick->setInterval(0);
    }
    pobjFormTmrTick = nullptr;
    if (pobjForm) {
        pobjForm->unload();
        delete pobjForm;
        pobjForm = nullptr;
    }
}

void Execution::connectEngine()
{
    connect(&m_engine, &RunEngine::started, this, &Execution::onStarted);
    connect(&m_engine, &RunEngine::echoed, this,
            [this](const QString &Issue, const QString &Success, const QString &Folder) {
                Echo(Issue, Success, Folder);
            });
    connect(&m_engine, &RunEngine::processStarted, this, &Execution::onProcessStarted);
    connect(&m_engine, &RunEngine::processNotStarted, this, &Execution::onProcessNotStarted);
    connect(&m_engine, &RunEngine::problem, this,
            [](const QString &message) { Messages::show(message, MsgButtons::Ok, MsgIcon::None); });
    connect(&m_engine, &RunEngine::outputReady, this, &Execution::onOutput);
    connect(&m_engine, &RunEngine::stepEnded, this, &Execution::onStepEnded);
    connect(&m_engine, &RunEngine::summarized, this, [this](const QString &line) {
        // The last step has ended; its problems are read on a thread of
        // their own, and the comparison waits until they are all in.
        QString shown = line;
        if (!m_comparisonKey.isEmpty() && m_diagnostics.isWorking()) {
            QEventLoop caughtUp;
            connect(&m_diagnostics, &OutputDiagnostics::caughtUp, &caughtUp, &QEventLoop::quit);
            if (m_diagnostics.isWorking())
                caughtUp.exec();
        }
        if (const auto compared =
                m_comparison.compareAndKeep(m_comparisonKey, m_diagnostics.diagnostics())) {
            shown += QStringLiteral("; against the last run: ") + compared->summary();
            m_newProblems->setComparison(*compared);
        }
        appendToView(m_transcript.summary(shown));
    });
    connect(&m_engine, &RunEngine::finished, this, &Execution::onFinished);
}

void Execution::Clear()
{
    if (pobjFormTxtOutput)
        pobjFormTxtOutput->clear();
    resetTranscript();
    m_diagnostics.clear();
}

void Execution::ForgetOutcome()
{
    if (m_runNote.isEmpty())
        return;
    m_runNote.clear();
    setCaption();
}

void Execution::Echo(const QString &Issue, const QString &Success, const QString &Folder)
{
    ShowIfHidden();
    if (!pobjFormTxtOutput)
        return;
    const QByteArray banner = m_transcript.banner(Issue, Success, Folder);
    m_diagnostics.banner(Issue, Success, banner);
    appendCounted(banner);
    // Only here: moving the caret drops a selection the user may be making
    // while output arrives.
    pobjFormTxtOutput->moveCaretToEnd();
}

bool Execution::Execute(const QString &CommandLine)
{
    if (m_engine.isRunning()) {
        refuseWhileRunning();
        Echo(CommandLine, Banner::startFailed(EBUSY), QDir::currentPath());
        return false;
    }
    // The joined text holds the items quoted; parsing it gives them back
    // exactly, and they become the child's argv. The banner shows the text
    // as it was given.
    ArgumentList items;
    items.Parse(CommandLine);
    m_engine.setStepsOnTerminal(RunSettings::stepsOnTerminal());
    m_engine.startStep(items, CommandLine);
    return m_engine.isStepRunning();
}

bool Execution::CarryOut(const QList<ArgumentList> &entries, bool stopAtFailure)
{
    if (m_engine.isRunning())
        return false;
    m_engine.setStopAtFailure(stopAtFailure);
    m_engine.setStepsOnTerminal(RunSettings::stepsOnTerminal());
    return m_engine.start(entries);
}

void Execution::BeginPass(const QString &heading, const QString &pass)
{
    ShowIfHidden();
    m_diagnostics.beginPass(pass);
    appendToView(m_transcript.ownText(heading));
    // Each pass shows its steps as a run of its own does, as kestrune-run
    // shows them.
    resetTranscript();
    if (pobjFormTxtOutput)
        pobjFormTxtOutput->moveCaretToEnd();
}

void Execution::ShowText(const QString &text)
{
    appendToView(m_transcript.ownText(text));
    if (pobjFormTxtOutput)
        pobjFormTxtOutput->moveCaretToEnd();
}

void Execution::waitForProblems()
{
    if (!m_diagnostics.isWorking())
        return;
    QEventLoop caughtUp;
    connect(&m_diagnostics, &OutputDiagnostics::caughtUp, &caughtUp, &QEventLoop::quit);
    if (m_diagnostics.isWorking())
        caughtUp.exec();
}

QString Execution::Output() const
{
    Utf8StreamDecoder decoder;
    QString text = pobjFormTxtOutput ? decoder.decode(pstrOutput.bytes(pobjFormTxtOutput->buffer()))
                                     : QString();
    if (!Running())
        text += decoder.finish();
    return text;
}

void Execution::Show()
{
    if (!pobjForm)
        return;
    if (m_documentTitle)
        m_shownTitle = m_documentTitle();
    setCaption();
    pobjForm->show();
    pobjForm->bringToFront();
}

void Execution::setCaption()
{
    if (!pobjForm || m_shownTitle.isNull())
        return;
    QString caption = m_shownTitle + QStringLiteral(" - [Output] - ") + Titles::ApplicationTitle();
    if (!m_runNote.isEmpty())
        caption += QStringLiteral(" [") + m_runNote + u']';
    pobjForm->setWindowTitle(caption);
}

void Execution::Stop()
{
    m_engine.stop();
}

void Execution::setStopAction(QAction *action)
{
    m_stopAction = action;
    // Its key works in the output window too.
    if (pobjForm && action)
        pobjForm->addAction(action);
}

void Execution::shareProblemKeys(QWidget *window)
{
    if (!m_problems || !window)
        return;
    window->addAction(m_problems->nextAction());
    window->addAction(m_problems->previousAction());
}

void Execution::pobjForm_QueryUnload(bool &Cancel, int UnloadMode)
{
    // Closing by the user only hides the window; a running child goes on.
    if (UnloadMode != frmExec::UnloadByCode) {
        Cancel = true;
        pobjForm->hide();
    }
}

void Execution::pobjForm_Resize()
{
    if (!pobjForm || !pobjFormTxtOutput || pobjForm->isMinimized())
        return;
    // The splitter fills the window; the problems list, once there is one,
    // takes the bottom of it, at the height the user gave it.
    // The input line for a step on a terminal, while shown, takes the bottom.
    const int input =
        pobjForm->txtInput->isVisibleTo(pobjForm) ? pobjForm->txtInput->sizeHint().height() : 0;
    const int height =
        qMax(pobjForm->splPanes->minimumSizeHint().height(), pobjForm->height() - input);
    pobjForm->splPanes->setGeometry(0, 0, pobjForm->width(), height);
    if (input > 0)
        pobjForm->txtInput->setGeometry(0, height, pobjForm->width(), input);
}

void Execution::pobjFormTmrTick_Timer()
{
    // Nothing to poll: the output is read as soon as the pipe is readable,
    // and the end of a step is reported by the child process itself.
}

void Execution::pobjFormTxtOutput_ContextMenu(QMenu *menu)
{
    pobjForm->mnuStepsOnTerminal->setChecked(RunSettings::stepsOnTerminal());
    menu->addSeparator();
    menu->addAction(pobjForm->mnuStepsOnTerminal);
    if (!m_stopAction)
        return;
    menu->addSeparator();
    menu->addAction(m_stopAction);
}

void Execution::saveOutputAs()
{
    if (!pobjFormTxtOutput)
        return;
    FileDialog dialog;
    FileDialogSettings &settings = dialog.settings();
    settings.title = tr("Save output as");
    settings.defaultExtension = QStringLiteral(".txt");
    settings.filter = tr("Text files (*.txt)|*.txt|All files (*)|*");
    settings.pathMustExist = true;
    settings.overwritePrompt = true;
    settings.hideReadOnly = true;
    dialog.ShowSave();
    if (dialog.Cancelled())
        return;
    // Written in one go: a failure leaves an existing file as it was.
    QString error;
    if (!FileAccess::writeAll(dialog.FileName(), pobjFormTxtOutput->textToSave(), &error)) {
        Messages::show(tr("The output could not be saved to %1:\n%2")
                           .arg(QDir::toNativeSeparators(dialog.FileName()), error),
                       MsgButtons::Ok, MsgIcon::Critical, Titles::ApplicationTitle());
    }
}

void Execution::onStarted()
{
    if (pobjFormTmrTick)
        pobjFormTmrTick->start();
    m_runMode = m_engine.mode() == RunEngine::Mode::Run;
    if (m_runMode) {
        RunAnnouncement::announce(pobjFormTxtOutput, QString());
        m_runNote = QStringLiteral("running");
        setCaption();
    }
    Q_EMIT busyChanged(true);
}

void Execution::onFinished(const RunEngine::Summary &summary)
{
    m_lastSummary = summary;
    if (pobjFormTmrTick)
        pobjFormTmrTick->stop();
    if (pobjFormTxtOutput)
        pobjFormTxtOutput->flushPendingUpdate();
    if (m_runMode) {
        m_runNote = RunEngine::outcomeCaption(summary);
        setCaption();
        RunAnnouncement::announce(pobjFormTxtOutput, RunAnnouncement::text(summary));
    }
    Q_EMIT busyChanged(false);
}

void Execution::onProcessStarted()
{
    pstrOutput.reset();
    Q_EMIT runningChanged(true);
}

void Execution::onProcessNotStarted(int, bool pipes)
{
    // Without pipes no child came near: the last child's output stays.
    if (!pipes)
        pstrOutput.reset();
}

void Execution::onOutput(const QByteArray &bytes)
{
    m_diagnostics.output(bytes);
    appendChildOutput(m_viewDecoder.wholeBytes(bytes));
}

void Execution::onStepEnded(const ChildOutcome &outcome)
{
    // A character left incomplete at the very end shows as U+FFFD.
    appendChildOutput(m_viewDecoder.finishBytes());
    m_diagnostics.stepEnded();
    appendToView(m_transcript.stepEnded(outcome));
    Q_EMIT runningChanged(false);
}

void Execution::refuseWhileRunning()
{
    Messages::show(Banner::stillRunning(), MsgButtons::Ok, MsgIcon::Exclamation,
                   Titles::ApplicationTitle());
}

void Execution::ShowIfHidden()
{
    if (pobjForm && !pobjForm->isVisible())
        Show();
}

void Execution::appendToView(const QByteArray &bytes)
{
    m_diagnostics.shown(bytes);
    appendCounted(bytes);
}

// Kestrune's own lines show in the view's own style, whatever a step's
// escapes left in effect.
void Execution::resetTranscript()
{
    m_transcript = RunTranscript();
    m_transcript.setResetStyle(true);
}

// Appends what the diagnostics have been told of already.
void Execution::appendCounted(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !pobjFormTxtOutput)
        return;
    pobjFormTxtOutput->appendUtf8(bytes);
}

void Execution::appendChildOutput(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !pobjFormTxtOutput)
        return;
    const qint64 from = pobjFormTxtOutput->buffer().size();
    // The diagnostics were given the child's bytes as they came.
    m_transcript.noteOutput(bytes);
    appendCounted(bytes);
    pstrOutput.noteAppended(from, pobjFormTxtOutput->buffer().size());
}

void Execution::appendToView(const QString &text)
{
    appendToView(text.toUtf8());
}
