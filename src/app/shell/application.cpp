#include "app/shell/application.h"

#include "app/common/filedialog.h"
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/tabstrip.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"
#include "app/run/execution.h"
#include "app/shell/frmpreferences.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"
#include "core/model/titles.h"

#include <QCoreApplication>
#include <QDir>
#include <QMimeData>
#include <QPushButton>

Application::Application()
{
    plngContentActive = ContentCompilers;
    plngSelectedIndex[1] = 1;
    plngSelectedIndex[2] = 1;
    pobjFileDialog = std::make_unique<FileDialog>();
    applyInitialDialogSettings();
    createRoots();
    pobjForm = new frmMain();
    pobjForm->setWindowTitle(modMain::ApplicationTitle());
    takeControlReferences();
    rebuildTabs(true);
    setUpRun();
    fillRecentMenu();
    pobjForm->show();
}

Application::~Application()
{
    // Each step is attempted whatever happened before.
    pobjExecution.reset();
    if (pobjForm)
        pobjForm->hide();
    releaseControlReferences();
    if (pobjForm) {
        pobjForm->unload();
        delete pobjForm;
        pobjForm = nullptr;
    }
    disposeRoots();
    pobjFileDialog.reset();
}

void Application::applyInitialDialogSettings()
{
    // Dialogs start in the project's folder, else here (see dialogFolder),
    // never in the program's own folder.
    m_startFolder = QDir::currentPath();
    setDialogSettings(FileDialogKind::Open, modMain::ApplicationTitle());
    pobjFileDialog->settings().initialFolder = m_startFolder;
}

void Application::disposeRoots()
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

void Application::createRoots()
{
    pobjCompilers = std::make_unique<DataNodes>();
    pobjCompilers->SetDataNodesType(dnsCompilers);
    pobjVariables = std::make_unique<DataNodes>();
    pobjVariables->SetDataNodesType(dnsVariables);
    subscribeRoots();
}

void Application::subscribeRoots()
{
    DataNodesEvents compilers;
    compilers.Add = [this](DataNode *DN) { pobjCompilers_Add(DN); };
    compilers.Move = [this](DataNode *DN) { pobjCompilers_Move(DN); };
    compilers.Remove = [this](DataNode *DN) { pobjCompilers_Remove(DN); };
    m_compilersSubscription = pobjCompilers->Subscribe(std::move(compilers));
    DataNodesEvents variables;
    variables.Add = [this](DataNode *DN) { pobjVariables_Add(DN); };
    variables.Remove = [this](DataNode *DN) { pobjVariables_Remove(DN); };
    m_variablesSubscription = pobjVariables->Subscribe(std::move(variables));
}

void Application::takeControlReferences()
{
    frmMain *f = pobjForm;
    connect(f, &frmMain::queryUnload, this, &Application::pobjForm_QueryUnload);
    connect(f, &frmMain::resized, this, &Application::pobjForm_Resize);

    pobjFormCmdAdd = f->cmdNew;
    connect(pobjFormCmdAdd, &QPushButton::clicked, this, &Application::pobjFormCmdAdd_Click);
    pobjFormCmdCancel = f->cmdCancel;
    connect(pobjFormCmdCancel, &QPushButton::clicked, this, &Application::pobjFormCmdCancel_Click);
    pobjFormCmdOk = f->cmdOK;
    connect(pobjFormCmdOk, &QPushButton::clicked, this, &Application::pobjFormCmdOk_Click);
    pobjFormCmdRemove = f->cmdRemove;
    connect(pobjFormCmdRemove, &QPushButton::clicked, this, &Application::pobjFormCmdRemove_Click);

    auto menu = [this](QPointer<QAction> &member, QAction *action, void (Application::*handler)()) {
        member = action;
        connect(action, &QAction::triggered, this, handler);
    };
    menu(pobjFormMnuFileExit, f->mnuFileExit, &Application::pobjFormMnuFileExit_Click);
    menu(pobjFormMnuFileNew, f->mnuFileNew, &Application::pobjFormMnuFileNew_Click);
    menu(pobjFormMnuFileOpen, f->mnuFileOpen, &Application::pobjFormMnuFileOpen_Click);
    menu(pobjFormMnuFileRun, f->mnuFileRun, &Application::pobjFormMnuFileRun_Click);
    menu(pobjFormMnuFileSave, f->mnuFileSave, &Application::pobjFormMnuFileSave_Click);
    menu(pobjFormMnuFileSaveAs, f->mnuFileSaveAs, &Application::pobjFormMnuFileSaveAs_Click);
    menu(pobjFormMnuFileShowOutput, f->mnuFileShowOutput,
         &Application::pobjFormMnuFileShowOutput_Click);
    menu(pobjFormMnuHelpInfo, f->mnuHelpInfo, &Application::pobjFormMnuHelpInfo_Click);
    connect(f->mnuFileStop, &QAction::triggered, this, &Application::pobjFormMnuFileStop_Click);
    connect(f->mnuFilePreferences, &QAction::triggered, f, [f] { frmPreferences::openOver(f); });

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
    release(pobjFormMnuFileRunSelected);
    release(pobjFormMnuFileRun);
    release(pobjFormMnuFileOpen);
    release(pobjFormMnuFileNew);
    release(pobjFormMnuFileExit);
    release(pobjFormCmdRemove);
    release(pobjFormCmdOk);
    release(pobjFormCmdCancel);
    release(pobjFormCmdAdd);
    if (pobjForm)
        QObject::disconnect(pobjForm, nullptr, this, nullptr);
}

bool Application::Quit()
{
    if (!ConfirmDiscard() || !confirmStopBeforeQuit())
        return false;
    disposeRoots();
    m_quitAccepted = true;
    if (modMain::MainApplication() == this)
        modMain::SetMainApplication(nullptr);
    return true;
}

void Application::EnableEvents(bool Enable)
{
    plngEventsEnabled += Enable ? 1 : -1;
}

void Application::rebuildTabs(bool withVariables)
{
    pobjFormTabContent->removeAllTabs();
    pobjFormTabContent->addTab(QStringLiteral("Compilers"));
    if (withVariables)
        pobjFormTabContent->addTab(QStringLiteral("Variables"));
    // The rebuilt strip selects its first tab; show the tab of the list that
    // is actually shown when there is one.
    if (plngContentActive <= pobjFormTabContent->tabCount())
        pobjFormTabContent->setSelectedIndex(plngContentActive);
}
