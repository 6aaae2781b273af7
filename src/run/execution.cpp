/*
 * Owns the output window and connects its signals to handlers on this object. The constructor
 * builds the form, borrows its timer and text box, and starts the timer; the destructor stops the
 * timer before it unloads and deletes the form. In between, Echo brings up a hidden window, and a
 * close request that does not come from code only hides it.
 */
#include "execution.h"

#include "frmexec.h"
#include "titles.h"

#include <QPlainTextEdit>
#include <QTimer>

Execution::Execution()
{
    pobjForm = new frmExec();
    connect(pobjForm, &frmExec::queryUnload, this, &Execution::pobjForm_QueryUnload);
    connect(pobjForm, &frmExec::resized, this, &Execution::pobjForm_Resize);
    pobjForm->setWindowTitle(QStringLiteral("[Output] - ") + modMain::ApplicationTitle());
    pobjFormTmrTick = pobjForm->tmrTick;
    connect(pobjFormTmrTick, &QTimer::timeout, this, &Execution::pobjFormTmrTick_Timer);
    pobjFormTmrTick->setInterval(100);
    pobjFormTmrTick->start();
    pobjFormTxtOutput = pobjForm->txtOutput;
}

Execution::~Execution()
{
    // Every step is attempted; a running child is neither waited for nor stopped.
    if (pobjForm)
        pobjForm->hide();
    pobjFormTxtOutput = nullptr;
    if (pobjFormTmrTick) {
        pobjFormTmrTick->stop();
        pobjFormTmrTick->setInterval(0);
    }
    // Both borrowed pointers are dropped before the form they were taken from is deleted.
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
}

void Execution::Echo(const QString &Issue, const QString &Success)
{
    Q_UNUSED(Issue);
    Q_UNUSED(Success);
    ShowIfHidden();
}

bool Execution::Execute(const QString &CommandLine)
{
    return StartProcess(CommandLine);
}

void Execution::Show()
{
    if (!pobjForm)
        return;
    pobjForm->show();
    pobjForm->raise();
    pobjForm->activateWindow();
}

void Execution::pobjForm_QueryUnload(bool &Cancel, int UnloadMode)
{
    // Any mode but UnloadByCode is cancelled and turned into a hide, so the form lives on for the
    // next Show().
    if (UnloadMode != frmExec::UnloadByCode) {
        Cancel = true;
        pobjForm->hide();
    }
}

void Execution::pobjForm_Resize()
{
}

void Execution::pobjFormTmrTick_Timer()
{
}

bool Execution::StartProcess(const QString &CommandLine)
{
    Q_UNUSED(CommandLine);
    return false;
}

void Execution::ShowIfHidden()
{
    // A visible window is left alone, so repeated echoes neither raise it nor activate it again.
    if (pobjForm && !pobjForm->isVisible())
        Show();
}
