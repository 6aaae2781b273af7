// The window frame: the handlers of the main window's controls and menus.
// Each hands the event to the controller of its subject; only closing the
// window and the Info box are the frame's own.
#include "app/shell/application.h"

#include "app/common/toolkit.h"
#include "app/content/contentcontroller.h"
#include "app/content/frmmain.h"
#include "app/document/documentcontroller.h"
#include "app/run/runcontroller.h"
#include "app/shell/modmain.h"

void Application::pobjForm_QueryUnload(bool &Cancel, int UnloadMode)
{
    if (UnloadMode == frmMain::UnloadByCode)
        return;
    Cancel = !Quit();
}

void Application::pobjForm_Resize()
{
    // The window's layout places the controls.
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

void Application::pobjFormMnuFileRunSelected_Click()
{
    RunSelected();
}

void Application::pobjFormMnuFileStop_Click()
{
    Stop();
}

void Application::pobjFormMnuFileStopAtFailure_Toggled(bool checked)
{
    if (m_run)
        m_run->stopAtFailureToggled(checked);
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
    m_run->ShowOutput();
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

void Application::pobjFormTabContent_Click()
{
    m_content->tabClicked();
}

void Application::pobjFormTvwContent_NodeClick(DataNode *Node)
{
    m_content->nodeClicked(Node);
}

void Application::pobjFormTvwContent_Collapse(DataNode *Node)
{
    m_content->nodeCollapsed(Node);
}

void Application::pobjFormTvwContent_Expand(DataNode *Node)
{
    m_content->nodeExpanded(Node);
}

void Application::pobjFormTvwContent_NodeCheck(DataNode *Node)
{
    m_content->nodeChecked(Node);
}

void Application::pobjFormUdnMove_DownClick()
{
    NodeMove(true);
}

void Application::pobjFormUdnMove_UpClick()
{
    NodeMove(false);
}

void Application::pobjFormCmdAdd_Click()
{
    m_content->addClicked();
}

void Application::pobjFormCmdCancel_Click()
{
    m_content->cancelClicked();
}

void Application::pobjFormCmdOk_Click()
{
    m_content->okClicked();
}

void Application::pobjFormCmdRemove_Click()
{
    m_content->removeClicked();
}

void Application::pobjFormTxtValue_Change()
{
    m_content->valueChanged();
}

void Application::pobjFormTxtValue_KeyDown(int &KeyCode, int Shift)
{
    m_content->valueKeyDown(KeyCode, Shift);
}

// Where the mouse is and which buttons or keys are held do not matter to the
// value box: it takes the drop as a whole.
void Application::pobjFormTxtValue_OLEDragDrop(const QMimeData *Data, int &Effect, int /*Button*/,
                                               int /*Shift*/, int /*X*/, int /*Y*/)
{
    m_content->valueDragDrop(Data, Effect);
}

void Application::pobjFormTxtValue_OLEDragOver(const QMimeData *Data, int &Effect, int /*Button*/,
                                               int /*Shift*/, int /*X*/, int /*Y*/, int State)
{
    m_content->valueDragOver(Data, Effect, State);
}
