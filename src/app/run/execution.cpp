#include "execution.h"

#include "application.h"
#include "argumentlist.h"
#include "banner.h"
#include "childprocess.h"
#include "frmexec.h"
#include "messagesink.h"
#include "modmain.h"
#include "outputview.h"
#include "titles.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <cerrno>

namespace {
constexpr int TickIntervalMs = 100;
constexpr int MinimumOutputHeight = 32;
} // namespace

Execution::Execution()
    : pobjProcess(new ChildProcess(this))
{
    pobjForm = new frmExec();
    connect(pobjForm, &frmExec::queryUnload, this, &Execution::pobjForm_QueryUnload);
    connect(pobjForm, &frmExec::resized, this, &Execution::pobjForm_Resize);
    pobjForm->setWindowTitle(QStringLiteral("[Output] - ") + modMain::ApplicationTitle());
    pobjFormTmrTick = pobjForm->tmrTick;
    connect(pobjFormTmrTick, &QTimer::timeout, this, &Execution::pobjFormTmrTick_Timer);
    pobjFormTmrTick->setInterval(TickIntervalMs);
    pobjFormTmrTick->start();
    pobjFormTxtOutput = pobjForm->txtOutput;
    connect(pobjFormTxtOutput, &OutputView::contextMenuAboutToShow, this,
            &Execution::pobjFormTxtOutput_ContextMenu);
    // However the view is emptied, Output() keeps what the child wrote.
    connect(pobjFormTxtOutput, &OutputView::aboutToClear, this, [this] {
        pstrOutput.keep(pobjFormTxtOutput->buffer());
        m_viewAtLineStart = true;
    });
    connect(pobjProcess, &ChildProcess::outputReady, this, &Execution::pobjProcess_OutputReady);
    connect(pobjProcess, &ChildProcess::finished, this, &Execution::pobjProcess_Finished);
}

Execution::~Execution()
{
    // Every step is attempted; a running child is neither waited for nor
    // stopped (it is still reaped when it ends).
    delete pobjProcess;
    pobjProcess = nullptr;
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

void Execution::Clear()
{
    if (pobjFormTxtOutput)
        pobjFormTxtOutput->clear();
    m_viewAtLineStart = true;
}

void Execution::Echo(const QString &Issue, const QString &Success)
{
    ShowIfHidden();
    if (!pobjFormTxtOutput)
        return;
    appendToView(Banner::echoText(pobjFormTxtOutput->length() == 0, Issue, Success));
    // Only here: moving the caret drops a selection the user may be making
    // while output arrives.
    pobjFormTxtOutput->moveCaretToEnd();
}

bool Execution::Execute(const QString &CommandLine)
{
    int error = 0;
    if (StartProcess(CommandLine, error)) {
        Echo(CommandLine, Banner::startSucceeded());
        return true;
    }
    Echo(CommandLine, Banner::startFailed(error));
    return false;
}

QString Execution::Output() const
{
    Utf8StreamDecoder decoder;
    QString text = pobjFormTxtOutput
                       ? decoder.decode(pstrOutput.bytes(pobjFormTxtOutput->buffer()))
                       : QString();
    if (!pblnRunning)
        text += decoder.finish();
    return text;
}

void Execution::Show()
{
    if (!pobjForm)
        return;
    if (const Application *application = modMain::MainApplication()) {
        pobjForm->setWindowTitle(application->FileTitle() + QStringLiteral(" - [Output] - ") +
                                 modMain::ApplicationTitle());
    }
    pobjForm->show();
    pobjForm->bringToFront();
}

void Execution::Stop()
{
    if (pblnRunning && pobjProcess)
        pobjProcess->stop();
}

void Execution::setStopAction(QAction *action)
{
    m_stopAction = action;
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
    pobjFormTxtOutput->setGeometry(0, 0, pobjForm->width(),
                                   qMax(MinimumOutputHeight, pobjForm->height()));
}

void Execution::pobjFormTmrTick_Timer()
{
    // Nothing to poll: the output is read as soon as the pipe is readable,
    // and the end of a step is reported by the child process itself.
}

void Execution::pobjFormTxtOutput_ContextMenu(QMenu *menu)
{
    if (!m_stopAction)
        return;
    menu->addSeparator();
    menu->addAction(m_stopAction);
}

void Execution::pobjProcess_OutputReady(const QByteArray &bytes)
{
    appendChildOutput(m_viewDecoder.wholeBytes(bytes));
}

void Execution::pobjProcess_Finished(const ChildOutcome &outcome)
{
    // A character left incomplete at the very end shows as U+FFFD.
    appendChildOutput(m_viewDecoder.finishBytes());
    appendToView(Banner::stepEnded(outcome, m_viewAtLineStart));
    pblnRunning = false;
    Q_EMIT runningChanged(false);
}

bool Execution::StartProcess(const QString &CommandLine, int &ErrorCode)
{
    if (pblnRunning) {
        ErrorCode = EBUSY;
        refuseWhileRunning();
        return false;
    }
    // The joined text holds the items quoted; parsing it gives them back
    // exactly, and they become the child's argv.
    ArgumentList items;
    items.Parse(CommandLine);
    const ChildProcess::StartResult result = pobjProcess->start(items.Items());
    ErrorCode = result.error;
    switch (result.failure) {
    case ChildProcess::Failure::None:
        pstrOutput.reset();
        pblnRunning = true;
        Q_EMIT runningChanged(true);
        return true;
    case ChildProcess::Failure::Spawn:
        pstrOutput.reset();
        return false;
    case ChildProcess::Failure::Pipe:
        Messages::show(Banner::pipeFailed(ErrorCode), MsgButtons::Ok, MsgIcon::None);
        return false;
    case ChildProcess::Failure::Busy:
        refuseWhileRunning();
        return false;
    }
    return false;
}

void Execution::refuseWhileRunning()
{
    Messages::show(Banner::stillRunning(), MsgButtons::Ok, MsgIcon::Exclamation,
                   modMain::ApplicationTitle());
}

void Execution::ShowIfHidden()
{
    if (pobjForm && !pobjForm->isVisible())
        Show();
}

void Execution::appendToView(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !pobjFormTxtOutput)
        return;
    pobjFormTxtOutput->appendUtf8(bytes);
    m_viewAtLineStart = bytes.endsWith('\n');
}

void Execution::appendChildOutput(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !pobjFormTxtOutput)
        return;
    const qint64 from = pobjFormTxtOutput->buffer().size();
    appendToView(bytes);
    pstrOutput.noteAppended(from, pobjFormTxtOutput->buffer().size());
}

void Execution::appendToView(const QString &text)
{
    appendToView(text.toUtf8());
}
