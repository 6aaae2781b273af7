/*
 * Builds the main window and the document, content and run controllers, and connects them. A
 * control's signal enters a handler of this object, which forwards it to one controller. The
 * controllers answer with signals that are connected here, several of which end in
 * setCaptionFromTitle. The run controller reaches the document and the selection through functions
 * handed to it, so it must be destroyed before both. Construction goes from document to window,
 * content, control references and run, while teardown starts with the run and ends with the
 * document.
 */
#include "app/shell/application.h"

#include "app/content/contentcontroller.h"
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/tabstrip.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"
#include "app/document/documentcontroller.h"
#include "app/run/execution.h"
#include "app/run/runcontroller.h"
#include "app/run/runonchange.h"
#include "app/shell/frmpreferences.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"

#include <QAction>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

// Each step uses what the earlier ones made: createContent needs the window and the document's
// roots, the control handlers call m_content without a check, and createRun takes actions from the
// window. Until createRun has finished m_run is null, which is why code that can be reached
// earlier tests it.
Application::Application()
{
    // The document comes first: it creates the file dialog and the roots.
    m_document = std::make_unique<DocumentController>();
    // Held by a plain pointer, so the destructor has to delete it.
    pobjForm = new frmMain();
    pobjForm->setWindowTitle(modMain::ApplicationTitle());
    createContent();
    takeControlReferences();
    m_content->rebuildTabs(true);
    createRun();
    m_document->setRecentMenu(pobjForm->mnuFileRecent);
    pobjForm->show();
}

// The run goes first because its callbacks hold plain pointers to the document and content
// controllers.
Application::~Application()
{
    // Each step is attempted whatever happened before.
    m_run.reset();
    if (pobjForm)
        pobjForm->hide();
    // The handlers use m_content without a check, so their connections are cut while it still
    // exists. What the window emits during unload() then no longer reaches pobjForm_QueryUnload,
    // and Quit is not asked again.
    releaseControlReferences();
    if (pobjForm) {
        pobjForm->unload();
        delete pobjForm;
        pobjForm = nullptr;
    }
    // After an accepted Quit this is the second disposal, so both controllers must bear being
    // asked twice.
    disposeRoots();
    // The content controller holds a function with a plain pointer to the document, so the
    // document has to outlive it.
    m_content.reset();
    m_document.reset();
}

void Application::createContent()
{
    // The lambda below captures this plain pointer by value, as a unique_ptr cannot be copied into
    // it.
    DocumentController *document = m_document.get();
    // The project context is passed as a function, so it can be asked for when needed and follows
    // a change of the file name.
    m_content =
        std::make_unique<ContentController>(pobjForm, document->Compilers(), document->Variables(),
                                            [document] { return document->projectContext(); });
    ContentController *content = m_content.get();
    connect(document, &DocumentController::projectCreated, content,
            &ContentController::showNewProject);
    connect(document, &DocumentController::projectOpened, content,
            &ContentController::showOpenedProject);
    connect(document, &DocumentController::titleChanged, this, &Application::setCaptionFromTitle);
    // The two directions meet here: the document tells the content what to show, and an edit in
    // the content marks the document as changed.
    connect(content, &ContentController::edited, document, &DocumentController::markChanged);
    connect(content, &ContentController::refreshing, this, &Application::setCaptionFromTitle);
}

// After the window's controls, as the program has always built it: the run
// controller creates the output window.
void Application::createRun()
{
    DocumentController *document = m_document.get();
    ContentController *content = m_content.get();
    // These functions are called when a run needs the data, so a run sees the project as it is
    // then and not as it was at start-up.
    RunController::Sources sources;
    sources.runList = [document](const QList<int> *positions) {
        return document->buildRunList(positions);
    };
    sources.selectedCompilers = [content] { return content->selectedCompilerPositions(); };
    sources.documentTitle = [document] { return document->FileTitle(); };
    sources.projectFile = [document] { return document->fileName(); };
    // The signals of these actions already lead to this object's handlers, which call the run
    // controller. Connecting them to the same work again inside the controller would do it twice.
    RunController::Actions actions;
    actions.run = pobjForm->mnuFileRun;
    actions.runSelected = pobjForm->mnuFileRunSelected;
    actions.stop = pobjForm->mnuFileStop;
    actions.stopAtFailure = pobjForm->mnuFileStopAtFailure;
    m_run = std::make_unique<RunController>(std::move(sources), actions);
    // The problem keys work in the main window too.
    m_run->execution()->shareProblemKeys(pobjForm);
    RunController *run = m_run.get();
    // Started from here, a run calls the controller directly and bypasses Application::Run, so a
    // step added to that method would not apply to runs on change.
    m_runOnChange = new RunOnChange(
        pobjForm->mnuFile, pobjForm->mnuFileStopAtFailure, pobjForm, run->execution(),
        [document] { return document->fileName(); }, [run] { run->Run(); }, this);
    // The caption names a document only once there is one.
    connect(m_run.get(), &RunController::busyChanged, this, [this] {
        if (m_document->hasProject())
            setCaptionFromTitle();
    });
    // The teardown waits until the call that ran the last step has returned.
    connect(m_run.get(), &RunController::released, this,
            [] { QTimer::singleShot(0, [] { modMain::ReleaseApplication(); }); });
}

// Keeps a reference to each control and connects its signals with this object as receiver, which
// lets releaseControlReferences cut them by sender. A control added here needs its release there
// too.
void Application::takeControlReferences()
{
    frmMain *f = pobjForm;
    // The handler answers through the reference Cancel, so this connection must stay direct: a
    // queued call would come too late for the window to read the answer. The same holds for
    // KeyCode and Effect of the value box below.
    connect(f, &frmMain::queryUnload, this, &Application::pobjForm_QueryUnload);
    connect(f, &frmMain::resized, this, &Application::pobjForm_Resize);

    auto button = [this](QPointer<QPushButton> &member, QPushButton *control,
                         void (Application::*handler)()) {
        member = control;
        // The signal carries a checked flag that the handlers do not take; Qt lets a slot accept
        // fewer arguments than its signal sends.
        connect(control, &QPushButton::clicked, this, handler);
    };
    // The names differ here: the Add reference holds the window's cmdNew button.
    button(pobjFormCmdAdd, f->cmdNew, &Application::pobjFormCmdAdd_Click);
    button(pobjFormCmdCancel, f->cmdCancel, &Application::pobjFormCmdCancel_Click);
    button(pobjFormCmdOk, f->cmdOK, &Application::pobjFormCmdOk_Click);
    button(pobjFormCmdRemove, f->cmdRemove, &Application::pobjFormCmdRemove_Click);

    auto menu = [this](QPointer<QAction> &member, QAction *action, void (Application::*handler)()) {
        member = action;
        connect(action, &QAction::triggered, this, handler);
    };
    menu(pobjFormMnuFileExit, f->mnuFileExit, &Application::pobjFormMnuFileExit_Click);
    menu(pobjFormMnuFileNew, f->mnuFileNew, &Application::pobjFormMnuFileNew_Click);
    menu(pobjFormMnuFileOpen, f->mnuFileOpen, &Application::pobjFormMnuFileOpen_Click);
    menu(pobjFormMnuFileRun, f->mnuFileRun, &Application::pobjFormMnuFileRun_Click);
    menu(pobjFormMnuFileRunSelected, f->mnuFileRunSelected,
         &Application::pobjFormMnuFileRunSelected_Click);
    menu(pobjFormMnuFileStop, f->mnuFileStop, &Application::pobjFormMnuFileStop_Click);
    menu(pobjFormMnuFileSave, f->mnuFileSave, &Application::pobjFormMnuFileSave_Click);
    menu(pobjFormMnuFileSaveAs, f->mnuFileSaveAs, &Application::pobjFormMnuFileSaveAs_Click);
    menu(pobjFormMnuFileShowOutput, f->mnuFileShowOutput,
         &Application::pobjFormMnuFileShowOutput_Click);
    menu(pobjFormMnuHelpInfo, f->mnuHelpInfo, &Application::pobjFormMnuHelpInfo_Click);
    // Wired by hand because its handler needs the checked state, and toggled also fires when code
    // changes the state, which triggered does not.
    pobjFormMnuFileStopAtFailure = f->mnuFileStopAtFailure;
    connect(f->mnuFileStopAtFailure, &QAction::toggled, this,
            &Application::pobjFormMnuFileStopAtFailure_Toggled);
    // The receiver is the window, not this object, so releaseControlReferences leaves this
    // connection alone and it ends with the window.
    connect(f->mnuFilePreferences, &QAction::triggered, f, [this, f] {
        // openOver returns while the dialog is still open, so the outcome can only arrive through
        // its accepted signal.
        const frmPreferences *dialog = frmPreferences::openOver(f);
        // Run on change watches with the patterns the dialog stored.
        connect(dialog, &QDialog::accepted, this, [this] {
            if (m_runOnChange)
                m_runOnChange->preferencesChanged();
        });
    });

    pobjFormTabContent = f->tabContent;
    connect(pobjFormTabContent, &TabStrip::click, this, &Application::pobjFormTabContent_Click);
    pobjFormTvwContent = f->tvwContent;
    connect(pobjFormTvwContent, &ContentTree::nodeClick, this,
            &Application::pobjFormTvwContent_NodeClick);
    connect(pobjFormTvwContent, &ContentTree::nodeCollapse, this,
            &Application::pobjFormTvwContent_Collapse);
    connect(pobjFormTvwContent, &ContentTree::nodeExpand, this,
            &Application::pobjFormTvwContent_Expand);
    connect(pobjFormTvwContent, &ContentTree::nodeCheck, this,
            &Application::pobjFormTvwContent_NodeCheck);
    pobjFormTxtValue = f->txtValue;
    connect(pobjFormTxtValue, &ValueBox::textChanged, this, &Application::pobjFormTxtValue_Change);
    connect(pobjFormTxtValue, &ValueBox::keyDown, this, &Application::pobjFormTxtValue_KeyDown);
    connect(pobjFormTxtValue, &ValueBox::oleDragDrop, this,
            &Application::pobjFormTxtValue_OLEDragDrop);
    connect(pobjFormTxtValue, &ValueBox::oleDragOver, this,
            &Application::pobjFormTxtValue_OLEDragOver);
    pobjFormUdnMove = f->udnMove;
    connect(pobjFormUdnMove, &UpDownControl::downClick, this,
            &Application::pobjFormUdnMove_DownClick);
    connect(pobjFormUdnMove, &UpDownControl::upClick, this, &Application::pobjFormUdnMove_UpClick);
}

void Application::releaseControlReferences()
{
    // Dropping a reference ends its subscriptions; after the last one no
    // control event reaches the application.
    auto release = [this](auto &member) {
        // The null signal and null method are wildcards: they match every connection from this
        // control to this object. A control that is already destroyed has turned its QPointer null
        // and is skipped.
        if (member)
            QObject::disconnect(member, nullptr, this, nullptr);
        member = nullptr;
    };
    release(pobjFormUdnMove);
    release(pobjFormTxtValue);
    release(pobjFormTvwContent);
    release(pobjFormTabContent);
    release(pobjFormMnuHelpInfo);
    release(pobjFormMnuFileShowOutput);
    release(pobjFormMnuFileSaveAs);
    release(pobjFormMnuFileSave);
    release(pobjFormMnuFileStopAtFailure);
    release(pobjFormMnuFileStop);
    release(pobjFormMnuFileRunSelected);
    release(pobjFormMnuFileRun);
    release(pobjFormMnuFileOpen);
    release(pobjFormMnuFileNew);
    release(pobjFormMnuFileExit);
    release(pobjFormCmdRemove);
    release(pobjFormCmdOk);
    release(pobjFormCmdCancel);
    release(pobjFormCmdAdd);
    // The window's own signals are cut separately, and the pointer is kept because the destructor
    // still has to delete the window.
    if (pobjForm)
        QObject::disconnect(pobjForm, nullptr, this, nullptr);
}

void Application::disposeRoots()
{
    // The content controller sees the disposal's Remove events, then lets
    // the roots go.
    if (m_document)
        m_document->disposeRoots();
    if (m_content)
        m_content->releaseRoots();
}

// Asks about unsaved changes first and about a running step second; a refusal of either returns
// before anything is disposed. The object is not deleted here: that is left to the released
// connection made in createRun.
bool Application::Quit()
{
    if (!ConfirmDiscard() || !m_run->confirmStopBeforeQuit())
        return false;
    disposeRoots();
    m_run->quitAccepted();
    // Clears the global reference only if it still points to this object, so another application
    // object would keep its own.
    if (modMain::MainApplication() == this)
        modMain::SetMainApplication(nullptr);
    return true;
}

void Application::setCaptionFromTitle()
{
    // The window's modified mark stands where the title has its "[*]".
    if (!pobjForm || !m_document)
        return;
    // With the title "a.kst" and the application title "App" this gives "a.kst[*] - App", followed
    // by the run's note once there is a run controller.
    pobjForm->setWindowTitle(FileTitle() + QStringLiteral("[*] - ") + modMain::ApplicationTitle() +
                             (m_run ? m_run->runCaptionNote() : QString()));
    // Set after the title, since Qt expects the "[*]" placeholder to be there and the title from
    // the constructor has none.
    pobjForm->setWindowModified(m_document->isChanged());
}

// The Parts' members, forwarded to the controller of their subject.

DataNodes *Application::Compilers() const
{
    // Null once the document is gone. Variables, Execution and IsBusy have such a fallback too,
    // while plain forwards such as FileNew or Refresh need a fully built application.
    return m_document ? m_document->Compilers() : nullptr;
}

DataNodes *Application::Variables() const
{
    return m_document ? m_document->Variables() : nullptr;
}

int Application::ContentActive() const
{
    return m_content->ContentActive();
}

// The return type is looked up outside the class, where the name still means the type. Inside the
// class this method hides it, hence "class Execution" in the header.
Execution *Application::Execution() const
{
    return m_run ? m_run->execution() : nullptr;
}

void Application::FileNew()
{
    m_document->FileNew();
}

bool Application::FileOpen(QString FileName)
{
    return m_document->FileOpen(std::move(FileName));
}

bool Application::FileSave()
{
    return m_document->FileSave();
}

bool Application::FileSaveAs()
{
    return m_document->FileSaveAs();
}

QString Application::FileTitle() const
{
    return m_document->FileTitle();
}

bool Application::ConfirmDiscard()
{
    return m_document->ConfirmDiscard();
}

// The down button of the up-down control passes true, the up button false.
void Application::NodeMove(bool Down)
{
    m_content->NodeMove(Down);
}

void Application::Refresh()
{
    m_content->Refresh();
}

void Application::EnableEvents(bool Enable)
{
    m_content->EnableEvents(Enable);
}

bool Application::EventsEnabled() const
{
    return m_content->EventsEnabled();
}

void Application::Run()
{
    m_run->Run();
}

void Application::RunSelected()
{
    m_run->RunSelected();
}

void Application::Stop()
{
    m_run->Stop();
}

bool Application::IsBusy() const
{
    return m_run && m_run->IsBusy();
}

ProjectContext Application::projectContext() const
{
    return m_document->projectContext();
}

RunList::Built Application::buildRunList(const QList<int> *positions) const
{
    return m_document->buildRunList(positions);
}
