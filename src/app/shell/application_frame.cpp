// The window frame: menus, tab strip, closing the window and the Info box.
#include "app/shell/application.h"

#include "app/common/toolkit.h"
#include "app/content/frmmain.h"
#include "app/content/tabstrip.h"
#include "app/content/valuebox.h"
#include "app/run/execution.h"
#include "core/model/titles.h"

#include <QPushButton>

void Application::pobjFormTabContent_Click()
{
    if (!pobjFormTabContent)
        return;
    const int T = pobjFormTabContent->selectedIndex();
    if (T == plngContentActive || (T != ContentCompilers && T != ContentVariables))
        return;
    // A pending edit is dropped without a question.
    if (pblnEditPending)
        dropPendingEdit();
    plngContentActive = T;
    Refresh();
}

void Application::dropPendingEdit()
{
    EnableEvents(false);
    pobjFormCmdAdd->setEnabled(false);
    pobjFormCmdRemove->setEnabled(false);
    pobjFormTxtValue->setEnabled(false);
    pobjFormTxtValue->clear();
    pobjFormCmdOk->setEnabled(false);
    pobjFormCmdCancel->setEnabled(false);
    pblnEditPending = false;
    EnableEvents(true);
}

void Application::pobjForm_QueryUnload(bool &Cancel, int UnloadMode)
{
    if (UnloadMode == frmMain::UnloadByCode)
        return;
    Cancel = !Quit();
}

void Application::pobjForm_Resize()
{
    // The layout is fixed: nothing moves when the window changes size.
}

void Application::pobjFormMnuFileExit_Click()
{
    if (Quit() && pobjForm)
        pobjForm->hide();
}

void Application::pobjFormMnuFileNew_Click()
{
    FileNew();
}

void Application::pobjFormMnuFileOpen_Click()
{
    FileOpen();
}

void Application::pobjFormMnuFileRun_Click()
{
    Run();
}

void Application::pobjFormMnuFileStop_Click()
{
    Stop();
}

void Application::pobjFormMnuFileSave_Click()
{
    FileSave();
}

void Application::pobjFormMnuFileSaveAs_Click()
{
    FileSaveAs();
}

void Application::pobjFormMnuFileShowOutput_Click()
{
    if (pobjExecution)
        pobjExecution->Show();
}

void Application::pobjFormMnuHelpInfo_Click()
{
    Toolkit *toolkit = Toolkit::instance();
    if (!toolkit || !pobjForm)
        return;
    const QStringList lines{
        QStringLiteral("Written by the Kestrune developers."),
        QStringLiteral("This is a compiler controller,"),
        QStringLiteral("i.e. it controlls compiler invocation and parameters."),
    };
    toolkit->aboutBox(modMain::ApplicationTitle(), pobjForm->windowIcon(),
                      QStringLiteral("Kestrune is a trademark of its developers."), lines);
}
