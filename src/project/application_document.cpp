// The document commands: New, Open, Save, Save as and the save prompt.
#include "application.h"

#include "contenttree.h"
#include "datanodes.h"
#include "filedialog.h"
#include "tabstrip.h"
#include "updowncontrol.h"
#include "valuebox.h"

#include <QAction>
#include "frmmain.h"
#include "titles.h"
#include "toolkit.h"

QString Application::FileTitle() const
{
    return modMain::FileTitleOf(pstrFileName);
}

// Tells the caller whether it may go on and drop the current project. Without changes it is true
// at once and no box appears. No gives true but leaves pblnChanged set, unlike in FileNew().
bool Application::ConfirmDiscard()
{
    if (!pblnChanged)
        return true;
    const MsgAnswer answer = Messages::show(
        QStringLiteral("The file was changed.\nDo you want to save it?"), MsgButtons::YesNoCancel,
        MsgIcon::None, modMain::ApplicationTitle());
    switch (answer) {
    case MsgAnswer::Yes:
        return FileSave();
    case MsgAnswer::No:
        return true;
    // Cancel, like every answer other than Yes and No, keeps the project.
    default:
        return false;
    }
}

void Application::FileNew()
{
    // The question comes before anything is cleared, so each early return leaves the project as it
    // was.
    if (pblnChanged) {
        switch (Messages::show(QStringLiteral("changed; FileSave?"), MsgButtons::YesNoCancel,
                               MsgIcon::None)) {
        case MsgAnswer::Yes:
            // Unsaved work is never dropped: a save that did not complete
            // (dialog cancelled, write failed) stops New.
            if (!FileSave())
                return;
            break;
        case MsgAnswer::No:
            pblnChanged = false;
            break;
        default:
            return;
        }
    }
    // Name, flag, data and selection are set before Refresh() and rebuildTabs(), so that both run
    // on the new project and not on the old one.
    pstrFileName.clear();
    pblnChanged = false;
    fillNewProject();
    plngSelectedIndex[1] = 1;
    plngSelectedIndex[2] = 1;
    pobjFormTvwContentFake->setVisible(false);
    Refresh();
    rebuildTabs(true);
    enableProjectControls();
}

// Replaces both collections without asking, so changes must be dealt with before the call. The
// parameter's value ${FILE1} refers to the variable FILE1 added below; renaming one without the
// other breaks that link.
void Application::fillNewProject()
{
    pobjCompilers->Clear();
    DataNode *compiler = pobjCompilers->Add();
    DataNode *parameter = compiler->Childs()->Add();
    parameter->Childs()->Add(QStringLiteral("${FILE1}"));
    pobjVariables->Clear();
    DataNode *variable = pobjVariables->Add(QStringLiteral("FILE1"));
    variable->Childs()->Add();
}

bool Application::FileOpen(QString FileName)
{
    Q_UNUSED(FileName);
    return false;
}

bool Application::FileSave()
{
    return false;
}

bool Application::FileSaveAs()
{
    return false;
}

bool Application::ShowOpenDialog()
{
    return false;
}

bool Application::ShowSaveAsDialog()
{
    return false;
}

// Only switches controls on, so repeated calls end in the same state. Each call also moves the
// keyboard focus to pobjFormTxtValue.
void Application::enableProjectControls()
{
    pobjFormTabContent->setEnabled(true);
    pobjFormTvwContent->setEnabled(true);
    pobjFormUdnMove->setEnabled(true);
    pobjFormTxtValue->setFocus();
    pobjFormMnuFileSave->setEnabled(true);
    pobjFormMnuFileSaveAs->setEnabled(true);
    pobjFormMnuFileRun->setEnabled(true);
}

// Reads the file name at the time of the call, so a later change of pstrFileName needs another
// call to show. Without a form it does nothing.
void Application::setCaptionFromTitle()
{
    if (pobjForm)
        pobjForm->setWindowTitle(FileTitle() + QStringLiteral(" - ") + modMain::ApplicationTitle());
}
