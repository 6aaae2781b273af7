// The document commands: New, Open, Save, Save as and the save prompt.
#include "app/shell/application.h"

#include "app/common/filedialog.h"
#include "app/content/contenttree.h"
#include "app/content/tabstrip.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"
#include "core/model/datanodes.h"

#include "app/common/toolkit.h"
#include "app/content/frmmain.h"
#include "core/model/titles.h"
#include "core/project/projectfile.h"
#include <QAction>

QString Application::FileTitle() const
{
    return modMain::FileTitleOf(pstrFileName);
}

// Callers go on only when this returns true. Yes passes on the result of FileSave, so a cancelled
// dialog or a failed write stops the caller just as Cancel does.
bool Application::ConfirmDiscard()
{
    if (!pblnChanged)
        return true;
    const MsgAnswer answer =
        Messages::show(QStringLiteral("The file was changed.\nDo you want to save it?"),
                       MsgButtons::YesNoCancel, MsgIcon::None, modMain::ApplicationTitle());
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
    // Without a name the next FileSave asks for one; keeping the old name would write the new
    // project over the previous file.
    pstrFileName.clear();
    pblnChanged = false;
    fillNewProject();
    // Selections carried over from the previous project may have no counterpart in the new one, so
    // both go back to 1 before the refresh.
    plngSelectedIndex[1] = 1;
    plngSelectedIndex[2] = 1;
    Refresh();
    rebuildTabs(true);
    enableProjectControls();
}

// Leaves one compiler with one parameter whose value is ${FILE1}, and one variable FILE1 with a
// single child added without text. The two names belong together: renaming one alone would leave
// the placeholder without its variable.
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
    if (!ConfirmDiscard())
        return false;
    // Taken after the prompt, because saving there may just have given the document a name. A
    // failed load goes back to this one.
    const QString previousName = pstrFileName;
    if (FileName.isEmpty()) {
        if (!ShowOpenDialog())
            return false;
    } else {
        pstrFileName = FileName;
    }
    // The file is read whole into fresh roots before anything is replaced,
    // so a file that cannot be read leaves the current project as it was.
    const ProjectFile::ReadResult read =
        ProjectFile::load(pstrFileName, *pobjCompilers, *pobjVariables);
    if (!read.ok) {
        pstrFileName = previousName;
        Messages::show(read.error, MsgButtons::Ok, MsgIcon::Critical, modMain::ApplicationTitle());
        return false;
    }
    // Version 2 gives false and version 3 gives true; the flag decides below whether the tabs
    // include the variables.
    const bool hasVariables = read.version >= 3;
    // Older files have no Variables tab; the Compilers list is then the only
    // one the tab strip can lead back to.
    if (!hasVariables)
        plngContentActive = ContentCompilers;
    rebuildTabs(hasVariables);
    pblnChanged = false;
    plngSelectedIndex[1] = 1;
    plngSelectedIndex[2] = 1;
    Refresh();
    enableProjectControls();
    rememberRecent(pstrFileName);
    return true;
}

bool Application::FileSave()
{
    // Empty for a document never saved, so when its first write fails it is untitled again and the
    // next save asks for a name once more.
    const QString previousName = pstrFileName;
    if (pstrFileName.isEmpty() && !ShowSaveAsDialog())
        return false;
    QString error;
    if (!ProjectFile::save(pstrFileName, *pobjCompilers, *pobjVariables, &error)) {
        // A save that did not complete keeps the name the document had.
        pstrFileName = previousName;
        Messages::show(error, MsgButtons::Ok, MsgIcon::Critical, modMain::ApplicationTitle());
        return false;
    }
    pblnChanged = false;
    rememberRecent(pstrFileName);
    return true;
}

// The dialog puts the chosen name into pstrFileName, so FileSave finds a name and does not ask a
// second time.
bool Application::FileSaveAs()
{
    const QString previousName = pstrFileName;
    bool saved = false;
    if (ShowSaveAsDialog()) {
        saved = FileSave();
        // FileSave can only go back to the name it started with, which here is the newly chosen
        // one. The name from before the dialog has to be restored at this level.
        if (!saved)
            pstrFileName = previousName;
    }
    // Runs after success, failure and cancel alike, so the caption shows whichever name was kept.
    setCaptionFromTitle();
    return saved;
}

bool Application::ShowOpenDialog()
{
    setDialogSettings(FileDialogKind::Open,
                      QStringLiteral("Open File - ") + modMain::ApplicationTitle());
    pobjFileDialog->ShowOpen();
    return takeDialogResult();
}

bool Application::ShowSaveAsDialog()
{
    setDialogSettings(FileDialogKind::Save,
                      QStringLiteral("FileSave File As - ") + modMain::ApplicationTitle());
    pobjFileDialog->ShowSave();
    return takeDialogResult();
}

// Open and Save share one dialog object and its settings, so the fields that differ are written
// each time; one left out would keep the value of the previous dialog.
void Application::setDialogSettings(FileDialogKind kind, const QString &title)
{
    const bool open = kind == FileDialogKind::Open;
    FileDialogSettings &s = pobjFileDialog->settings();
    s.title = title;
    s.defaultExtension = QStringLiteral(".kst");
    s.filter = QStringLiteral("Kestrune Files|*.kst");
    // Open accepts existing files and has nothing to overwrite. Save is the reverse: a new name is
    // allowed, and an existing one brings up the overwrite prompt.
    s.fileMustExist = open;
    s.pathMustExist = open;
    s.overwritePrompt = !open;
    s.hideReadOnly = true;
    s.initialFolder = dialogFolder();
}

// A cancelled dialog leaves pstrFileName untouched. FileOpen and FileSave rely on this when they
// return without restoring the name.
bool Application::takeDialogResult()
{
    if (pobjFileDialog->Cancelled())
        return false;
    pstrFileName = pobjFileDialog->FileName();
    return true;
}

// Called once New or a successful Open has put a project in place; a cancelled or failed command
// returns earlier and leaves the controls as they were.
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

void Application::setCaptionFromTitle()
{
    if (pobjForm)
        pobjForm->setWindowTitle(FileTitle() + QStringLiteral(" - ") + modMain::ApplicationTitle() +
                                 runCaptionNote());
}
