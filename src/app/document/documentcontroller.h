#pragma once

#include "core/run/projectcontext.h"
#include "core/run/runlist.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DataNodes;
class FileDialog;
enum class FileDialogKind;
class QMenu;

// The project as a document: its two roots, its file name and changed flag,
// the commands New, Open, Save and Save as with the save prompt, and the
// recent projects. It knows no window; what the window shows of it follows
// its signals.
class DocumentController : public QObject
{
    Q_OBJECT

public:
    DocumentController();
    ~DocumentController() override;

    DataNodes *Compilers() const { return pobjCompilers.get(); }
    DataNodes *Variables() const { return pobjVariables.get(); }

    void FileNew();
    // Reads a project; asks for the file when FileName is empty. The name is
    // kept as an absolute path, so a later "cd" of a run changes nothing of
    // where the project is saved. True when a file was read; on failure the
    // current project is kept.
    bool FileOpen(QString FileName = QString());
    // True when the file was written; on failure the changed flag stays set.
    bool FileSave();
    bool FileSaveAs();
    QString FileTitle() const;
    // Asks whether to save a changed project. False when the user cancelled
    // or the save did not complete.
    bool ConfirmDiscard();

    QString fileName() const { return pstrFileName; }
    bool isChanged() const { return pblnChanged; }
    // An edit of the project made it differ from its file.
    void markChanged();
    // True once New or Open has completed; no command leads back.
    bool hasProject() const { return m_hasProject; }

    // Disposes both roots (their Remove events keep the views in step) and
    // lets them go; Compilers() and Variables() are null afterwards.
    void disposeRoots();

    // Where the current project lives, for the built-in variables: its file
    // (none for a project never saved) and the folder the program started in.
    ProjectContext projectContext() const;
    // Every command line of a run, substituted with the project's context;
    // `error` says why the run cannot start (a substitution limit).
    // With `positions`, only the compilers at those positions (Run selected).
    RunList::Built buildRunList(const QList<int> *positions = nullptr) const;

    // The menu that lists the recent projects; filled now and after every
    // open and save.
    void setRecentMenu(QMenu *menu);

Q_SIGNALS:
    // A new project was filled in.
    void projectCreated();
    // A project was read; `hasVariables` is false for files older than the
    // Variables list.
    void projectOpened(bool hasVariables);
    // The file name or the changed flag changed: the caption follows.
    void titleChanged();

private:
    friend struct ApplicationProbe; // tests read and set the private state

    bool ShowOpenDialog();
    bool ShowSaveAsDialog();
    bool takeDialogResult();
    void setDialogSettings(FileDialogKind kind, const QString &title);
    void fillNewProject();
    void setChanged(bool changed);

    // Recent projects and the folder the dialogs start in.
    void rememberRecent(const QString &path);
    void fillRecentMenu();
    void openRecent(const QString &path);
    QString dialogFolder() const;

    bool pblnChanged = false;
    QString pstrFileName;
    bool m_hasProject = false;
    std::unique_ptr<FileDialog> pobjFileDialog;
    std::unique_ptr<DataNodes> pobjCompilers;
    std::unique_ptr<DataNodes> pobjVariables;
    // The folder the program was started in, before any "cd" of a run.
    QString m_startFolder;
    QPointer<QMenu> pobjFormMnuFileRecent;
};
