#pragma once

#include "core/run/projectcontext.h"
#include "core/run/runlist.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ContentController;
class ContentTree;
class DataNode;
class DataNodes;
class DocumentController;
class Execution;
class frmMain;
class QAction;
class QMimeData;
class QPushButton;
class RunController;
class RunOnChange;
class TabStrip;
class UpDownControl;
class ValueBox;

// The program's one application object: it builds the main window and the
// three controllers (the document, the content shown in the window, the
// run) and wires the window's controls and the controllers' signals to
// them. Its public methods and the handlers of the controls keep their
// names and forward to the controller of their subject; it holds no state
// of its own beyond the window, the controllers and the control references.
class Application : public QObject
{
    Q_OBJECT

public:
    Application();
    ~Application() override;

    DataNodes *Compilers() const;
    int ContentActive() const;
    class Execution *Execution() const;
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
    DataNodes *Variables() const;
    // Ends the running step (its whole process group) and the rest of the
    // run; the run echoes that it was stopped.
    void Stop();

    ProjectContext projectContext() const;
    RunList::Built buildRunList(const QList<int> *positions = nullptr) const;

    frmMain *form() const { return pobjForm; }
    // True while a run is in progress (a stopped one until its process group
    // is gone); the teardown waits for its end.
    bool IsBusy() const;

    DocumentController *document() const { return m_document.get(); }
    ContentController *content() const { return m_content.get(); }
    RunController *runner() const { return m_run.get(); }

private:
    friend struct ApplicationProbe; // tests read and set the private state

    bool ConfirmDiscard();
    void EnableEvents(bool Enable);
    bool EventsEnabled() const;

    // Construction and teardown.
    void createContent();
    void createRun();
    void takeControlReferences();
    void releaseControlReferences();
    void disposeRoots();
    void setCaptionFromTitle();

    // Window and menus.
    void pobjForm_QueryUnload(bool &Cancel, int UnloadMode);
    void pobjForm_Resize();
    void pobjFormMnuFileExit_Click();
    void pobjFormMnuFileNew_Click();
    void pobjFormMnuFileOpen_Click();
    void pobjFormMnuFileRun_Click();
    void pobjFormMnuFileRunSelected_Click();
    void pobjFormMnuFileStop_Click();
    void pobjFormMnuFileStopAtFailure_Toggled(bool checked);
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

    frmMain *pobjForm = nullptr;
    std::unique_ptr<DocumentController> m_document;
    std::unique_ptr<ContentController> m_content;
    std::unique_ptr<RunController> m_run;
    QPointer<RunOnChange> m_runOnChange; // a child of this object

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
    QPointer<QAction> pobjFormMnuFileStop;
    QPointer<QAction> pobjFormMnuFileStopAtFailure;
    QPointer<QAction> pobjFormMnuFileSave;
    QPointer<QAction> pobjFormMnuFileSaveAs;
    QPointer<QAction> pobjFormMnuFileShowOutput;
    QPointer<QAction> pobjFormMnuHelpInfo;
    QPointer<TabStrip> pobjFormTabContent;
    QPointer<ContentTree> pobjFormTvwContent;
    QPointer<ValueBox> pobjFormTxtValue;
    QPointer<UpDownControl> pobjFormUdnMove;
};
