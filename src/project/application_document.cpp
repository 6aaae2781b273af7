// The document commands: New, Open, Save, Save as and the save prompt.
#include "application.h"

#include "filedialog.h"
#include "frmmain.h"
#include "titles.h"
#include "toolkit.h"

QString Application::FileTitle() const
{
    return modMain::FileTitleOf(pstrFileName);
}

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
    default:
        return false;
    }
}

void Application::FileNew()
{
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

void Application::enableProjectControls()
{
}

void Application::setCaptionFromTitle()
{
    if (pobjForm)
        pobjForm->setWindowTitle(FileTitle() + QStringLiteral(" - ") + modMain::ApplicationTitle());
}
