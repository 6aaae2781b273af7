// The document commands: New, Open, Save, Save as and the save prompt.
#include "app/document/documentcontroller.h"

#include "app/common/filedialog.h"
#include "core/model/datanodes.h"
#include "core/model/messagesink.h"
#include "core/model/titles.h"
#include "core/project/projectfile.h"

#include <QDir>
#include <QFileInfo>

DocumentController::DocumentController()
{
    pobjFileDialog = std::make_unique<FileDialog>();
    // Dialogs start in the project's folder, else here (see dialogFolder),
    // never in the program's own folder.
    m_startFolder = QDir::currentPath();
    setDialogSettings(FileDialogKind::Open, Titles::ApplicationTitle());
    pobjFileDialog->settings().initialFolder = m_startFolder;
    pobjCompilers = std::make_unique<DataNodes>();
    pobjCompilers->SetDataNodesType(dnsCompilers);
    pobjVariables = std::make_unique<DataNodes>();
    pobjVariables->SetDataNodesType(dnsVariables);
}

DocumentController::~DocumentController()
{
    disposeRoots();
}

void DocumentController::disposeRoots()
{
    // Disposing raises the Remove events that keep the tree view in step.
    if (pobjCompilers) {
        pobjCompilers->Dispose();
        pobjCompilers.reset();
    }
    if (pobjVariables) {
        pobjVariables->Dispose();
        pobjVariables.reset();
    }
}

QString DocumentController::FileTitle() const
{
    return Titles::FileTitleOf(pstrFileName);
}

void DocumentController::markChanged()
{
    setChanged(true);
}

void DocumentController::setChanged(bool changed)
{
    if (pblnChanged == changed)
        return;
    pblnChanged = changed;
    Q_EMIT titleChanged();
}

bool DocumentController::ConfirmDiscard()
{
    if (!pblnChanged)
        return true;
    const MsgAnswer answer =
        Messages::show(QStringLiteral("The file was changed.\nDo you want to save it?"),
                       MsgButtons::YesNoCancel, MsgIcon::None, Titles::ApplicationTitle());
    switch (answer) {
    case MsgAnswer::Yes:
        return FileSave();
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
}

void DocumentController::FileNew()
{
    if (!pobjCompilers || !pobjVariables)
        return;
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
            break;
        default:
            return;
        }
    }
    pstrFileName.clear();
    pblnChanged = false;
    fillNewProject();
    m_hasProject = true;
    Q_EMIT projectCreated();
    Q_EMIT titleChanged();
}

void DocumentController::fillNewProject()
{
    pobjCompilers->Clear();
    DataNode *compiler = pobjCompilers->Add();
    DataNode *parameter = compiler->Childs()->Add();
    parameter->Childs()->Add(QStringLiteral("${FILE1}"));
    pobjVariables->Clear();
    DataNode *variable = pobjVariables->Add(QStringLiteral("FILE1"));
    variable->Childs()->Add();
}

bool DocumentController::FileOpen(QString FileName)
{
    if (!pobjCompilers || !pobjVariables || !ConfirmDiscard())
        return false;
    const QString previousName = pstrFileName;
    if (FileName.isEmpty()) {
        if (!ShowOpenDialog())
            return false;
    } else {
        // The file that was opened is the file that is saved, wherever a
        // run's "cd" takes the program's folder afterwards.
        pstrFileName = QFileInfo(FileName).absoluteFilePath();
    }
    // The file is read whole into fresh roots before anything is replaced,
    // so a file that cannot be read leaves the current project as it was.
    const ProjectFile::ReadResult read =
        ProjectFile::load(pstrFileName, *pobjCompilers, *pobjVariables);
    if (!read.ok) {
        pstrFileName = previousName;
        Messages::show(read.error, MsgButtons::Ok, MsgIcon::Critical, Titles::ApplicationTitle());
        return false;
    }
    pblnChanged = false;
    m_hasProject = true;
    Q_EMIT projectOpened(read.version >= 3);
    Q_EMIT titleChanged();
    rememberRecent(pstrFileName);
    return true;
}

bool DocumentController::FileSave()
{
    if (!pobjCompilers || !pobjVariables)
        return false;
    const QString previousName = pstrFileName;
    if (pstrFileName.isEmpty() && !ShowSaveAsDialog())
        return false;
    QString error;
    if (!ProjectFile::save(pstrFileName, *pobjCompilers, *pobjVariables, &error)) {
        // A save that did not complete keeps the name the document had.
        pstrFileName = previousName;
        Messages::show(error, MsgButtons::Ok, MsgIcon::Critical, Titles::ApplicationTitle());
        return false;
    }
    pblnChanged = false;
    // The caption names the file as soon as the project has one.
    Q_EMIT titleChanged();
    rememberRecent(pstrFileName);
    return true;
}

bool DocumentController::FileSaveAs()
{
    const QString previousName = pstrFileName;
    bool saved = false;
    if (ShowSaveAsDialog()) {
        saved = FileSave();
        if (!saved)
            pstrFileName = previousName;
    }
    Q_EMIT titleChanged();
    return saved;
}

bool DocumentController::ShowOpenDialog()
{
    setDialogSettings(FileDialogKind::Open,
                      QStringLiteral("Open File - ") + Titles::ApplicationTitle());
    pobjFileDialog->ShowOpen();
    return takeDialogResult();
}

bool DocumentController::ShowSaveAsDialog()
{
    setDialogSettings(FileDialogKind::Save,
                      QStringLiteral("FileSave File As - ") + Titles::ApplicationTitle());
    pobjFileDialog->ShowSave();
    return takeDialogResult();
}

void DocumentController::setDialogSettings(FileDialogKind kind, const QString &title)
{
    const bool open = kind == FileDialogKind::Open;
    FileDialogSettings &s = pobjFileDialog->settings();
    s.title = title;
    s.defaultExtension = QStringLiteral(".kst");
    s.filter = QStringLiteral("Kestrune Files|*.kst");
    s.fileMustExist = open;
    s.pathMustExist = open;
    s.overwritePrompt = !open;
    s.hideReadOnly = true;
    s.initialFolder = dialogFolder();
}

bool DocumentController::takeDialogResult()
{
    if (pobjFileDialog->Cancelled())
        return false;
    pstrFileName = QFileInfo(pobjFileDialog->FileName()).absoluteFilePath();
    return true;
}

ProjectContext DocumentController::projectContext() const
{
    return ProjectContext(pstrFileName);
}

RunList::Built DocumentController::buildRunList(const QList<int> *positions) const
{
    return RunList::substituted(pobjCompilers.get(), pobjVariables.get(), projectContext(),
                                positions);
}
