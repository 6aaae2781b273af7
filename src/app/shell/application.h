#pragma once

#include "core/run/projectcontext.h"
#include "core/run/runlist.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ArgumentList;
class ContentTree;
class DataNode;
class DataNodes;
class Execution;
class FileDialog;
enum class FileDialogKind;
class frmMain;
class QAction;
class QMenu;
class QTimer;
class QMimeData;
class QPushButton;
class TabStrip;
class UpDownControl;
class ValueBox;

// The one controller object: owns the two model roots, the process runner,
// the file dialog and the main window, and handles every event of the main
// window's controls and of the roots. Its members are spread over files
// named for what they hold (application_document.cpp, application_run.cpp, ...).
class Application : public QObject
{
    Q_OBJECT

public:
    // The tabs of the main window, numbered as plngContentActive and the tab
    // strip number them.
    enum ContentTab : int { ContentCompilers = 1, ContentVariables = 2 };

    Application();
    ~Application() override;

    DataNodes *Compilers() const { return pobjCompilers.get(); }
    int ContentActive() const { return plngContentActive; }
    class Execution *Execution() const { return pobjExecution.get(); }
    void FileNew();
    // Reads a project; asks for the file when FileName is empty. True when
    // a file was read; on failure the current project is kept.
    bool FileOpen(QString FileName = QString());
    // True when the file was written; on failure the changed flag stays set.
    bool FileSave();
    bool FileSaveAs();
    QString FileTitle() const;
    void NodeMove(bool Down);
    // True when the program may end: the roots are disposed and the global
    // reference is cleared; the teardown follows when the current call returns.
    bool Quit();
    void Refresh();
    void Run();
    // Runs only the compiler that the tree's selection is in (a parameter or
    // value selects its compiler), with the same banners and rules as Run.
    void RunSelected();
    DataNodes *Variables() const { return pobjVariables.get(); }

    // Ends the running step (its whole process group) and the rest of the
    // run; the run echoes that it was stopped.
    void Stop();

    // Where the current project lives, for the built-in variables: its file
    // (none for a project never saved) and the folder the program started in.
    ProjectContext projectContext() const;
    // Every command line of a run, substituted with the project's context;
    // `error` says why the run cannot start (a substitution limit).
    // With `positions`, only the compilers at those positions (Run selected).
    RunList::Built buildRunList(const QList<int> *positions = nullptr) const;

    frmMain *form() const { return pobjForm; }
    // True while a run is in progress (a stopped one until its process group
    // is gone); the teardown waits for its end.
    bool IsBusy() const;

private:
    friend struct ApplicationProbe; // tests read and set the private state

    // Document commands.
    bool ShowOpenDialog();
    bool ShowSaveAsDialog();
    bool ConfirmDiscard();
    bool takeDialogResult();
    void setDialogSettings(FileDialogKind kind, const QString &title);
    void fillNewProject();
    void rebuildTabs(bool withVariables);
    void enableProjectControls();
    void setCaptionFromTitle();

    // The compile run.
    void setUpRun();
    void runEntries(const std::function<RunList::Built()> &build);
    bool makeRoomForRun();
    bool confirmStopBeforeQuit();
    void waitForRunEnd();
    void onRunBusyChanged(bool busy);
    QList<int> selectedCompilerPositions() const;
    QString runCaptionNote() const;
    void pobjFormMnuFileRunSelected_Click();
    void pobjFormMnuFileStopAtFailure_Toggled(bool checked);

    // Event suspension.
    void EnableEvents(bool Enable);
    bool EventsEnabled() const { return plngEventsEnabled >= 0; }

    // Construction steps.
    void applyInitialDialogSettings();
    void createRoots();
    void disposeRoots();
    void subscribeRoots();
    void takeControlReferences();
    void releaseControlReferences();

    // Window and menus.
    void pobjForm_QueryUnload(bool &Cancel, int UnloadMode);
    void pobjForm_Resize();
    void pobjFormMnuFileExit_Click();
    void pobjFormMnuFileNew_Click();
    void pobjFormMnuFileOpen_Click();
    void pobjFormMnuFileRun_Click();
    void pobjFormMnuFileStop_Click();
    void pobjFormMnuFileSave_Click();
    void pobjFormMnuFileSaveAs_Click();
    void pobjFormMnuFileShowOutput_Click();
    void pobjFormMnuHelpInfo_Click();
    void pobjFormTabContent_Click();

    // Tree view.
    void pobjFormTvwContent_NodeClick(DataNode *Node);
    void pobjFormTvwContent_Collapse(DataNode *Node);
    void pobjFormTvwContent_Expand(DataNode *Node);
    void pobjFormTvwContent_NodeCheck(DataNode *Node);
    void pobjFormUdnMove_DownClick();
    void pobjFormUdnMove_UpClick();

    // Node editor.
    void pobjFormCmdAdd_Click();
    void pobjFormCmdCancel_Click();
    void pobjFormCmdOk_Click();
    void pobjFormCmdRemove_Click();
    void pobjFormTxtValue_Change();
    void pobjFormTxtValue_KeyDown(int &KeyCode, int Shift);
    void pobjFormTxtValue_OLEDragDrop(const QMimeData *Data, int &Effect, int Button, int Shift,
                                      int X, int Y);
    void pobjFormTxtValue_OLEDragOver(const QMimeData *Data, int &Effect, int Button, int Shift,
                                      int X, int Y, int State);
    void selectAndLoad(DataNode *Node);
    void dropPendingEdit();

    // Model events of the roots.
    void pobjCompilers_Add(DataNode *DN);
    void pobjCompilers_Move(DataNode *DN);
    void pobjCompilers_Remove(DataNode *DN);
    void pobjVariables_Add(DataNode *DN);
    void pobjVariables_Remove(DataNode *DN);
    DataNodes *shownRoot() const;

    bool pblnChanged = false;
    int plngContentActive = ContentCompilers;
    int plngSelectedIndex[3] = {0, 1, 1}; // indexed 1 and 2 by plngContentActive
    int plngEventsEnabled = 0;
    bool pblnEditPending = false;
    QString pstrFileName;
    std::unique_ptr<class Execution> pobjExecution;
    std::unique_ptr<FileDialog> pobjFileDialog;
    std::unique_ptr<DataNodes> pobjCompilers;
    std::unique_ptr<DataNodes> pobjVariables;
    frmMain *pobjForm = nullptr;

    // Control references: they do not own the controls.
    QPointer<QPushButton> pobjFormCmdAdd;
    QPointer<QPushButton> pobjFormCmdCancel;
    QPointer<QPushButton> pobjFormCmdOk;
    QPointer<QPushButton> pobjFormCmdRemove;
    QPointer<QAction> pobjFormMnuFileExit;
    QPointer<QAction> pobjFormMnuFileNew;
    QPointer<QAction> pobjFormMnuFileOpen;
    QPointer<QAction> pobjFormMnuFileRun;
    QPointer<QAction> pobjFormMnuFileRunSelected;
    QPointer<QAction> pobjFormMnuFileStopAtFailure;
    QPointer<QAction> pobjFormMnuFileSave;
    QPointer<QAction> pobjFormMnuFileSaveAs;
    QPointer<QAction> pobjFormMnuFileShowOutput;
    QPointer<QAction> pobjFormMnuHelpInfo;
    QPointer<TabStrip> pobjFormTabContent;
    QPointer<ContentTree> pobjFormTvwContent;
    QPointer<ValueBox> pobjFormTxtValue;
    QPointer<UpDownControl> pobjFormUdnMove;

    // Lifetime: a run in progress keeps the object alive after Quit.
    int m_runDepth = 0;
    bool m_quitAccepted = false;
    int m_compilersSubscription = 0;
    int m_variablesSubscription = 0;

    // Recent projects, dialog folders and the command-line preview.
    void rememberRecent(const QString &path);
    void fillRecentMenu();
    void openRecent(const QString &path);
    QString dialogFolder() const;
    void schedulePreview();
    void updatePreview();
    // The selected compiler's command line; its notes go to notes.
    QString previewText(QStringList &notes) const;
    DataNode *previewCompiler() const;
    // The folder the program was started in, before any "cd" of a run.
    QString m_startFolder;
    // The key of the node the value box was last loaded from.
    QString m_loadedKey;
    QPointer<QMenu> pobjFormMnuFileRecent;
    QTimer *m_previewTimer = nullptr;
};
