#include "app/content/frmmain.h"

#include "app/common/accessiblenames.h"
#include "app/common/appicon.h"
#include "app/common/focusmark.h"
#include "app/common/windowplacement.h"
#include "app/content/contenttree.h"
#include "app/content/previewline.h"
#include "app/content/tabstrip.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace {

// The window's client area at its first start, in pixels at 96 dots per
// inch: the controls stand where the design puts them; a larger window
// gives the extra room to the tree and the value box.
constexpr QSize ClientSize(577, 353);
// The tree shows a few entries at least.
constexpr QSize MinimumTreeSize(160, 80);
constexpr int MinimumValueWidth = 80;

template<typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A button of the editor row: its design size, whatever the window's.
QPushButton *button(QWidget *parent, const QString &caption, int width)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    b->setEnabled(false);
    b->setFixedSize(width, 17);
    return b;
}

} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(kestruneIcon());
    // The controls have fixed sizes (buttons 17 pixels high): a 9 point font
    // fits them whatever the desktop's default is.
    QFont compact = font();
    compact.setPointSize(9);
    setFont(compact);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    createControls(client);
    layOutControls(client);
    createMenus();
    createRecentMenu();
    createEditMenu();
    createPreviewLine();
    resize(ClientSize.width(),
           ClientSize.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    new WindowPlacement(this, QStringLiteral("MainWindow")); // owned by the window
    AccessibleNames::nameMainWindow(this);
}

void frmMain::createControls(QWidget *client)
{
    tabContent = named(new TabStrip(client), "tabContent");
    picContent = named(new QWidget(client), "picContent");
    tvwContent = named(new ContentTree(picContent), "tvwContent");
    tvwContent->setMinimumSize(MinimumTreeSize);
    new FocusMark(tvwContent); // the style alone shows no focus on a selected entry
    udnMove = named(new UpDownControl(picContent), "udnMove");
    udnMove->setFixedWidth(16);
    cmdNew = named(button(picContent, tr("&New"), 41), "cmdNew");
    cmdRemove = named(button(picContent, tr("&Remove"), 57), "cmdRemove");
    txtValue = named(new ValueBox(picContent), "txtValue");
    txtValue->setFixedHeight(19);
    txtValue->setMinimumWidth(MinimumValueWidth);
    txtValue->setEnabled(false);
    cmdOK = named(button(picContent, tr("Ok"), 33), "cmdOK");
    cmdCancel = named(button(picContent, tr("Cancel"), 49), "cmdCancel");
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);

    setTabOrder(tabContent, tvwContent);
    setTabOrder(tvwContent, udnMove);
    setTabOrder(udnMove, cmdNew);
    setTabOrder(cmdNew, cmdRemove);
    setTabOrder(cmdRemove, txtValue);
    setTabOrder(txtValue, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
}

void frmMain::layOutControls(QWidget *client)
{
    // The tab strip fills the client area but for its margins; picContent
    // lies over the strip's page area.
    auto *frame = new QGridLayout(client);
    frame->setContentsMargins(8, 0, 8, 8);
    frame->setSpacing(0);
    frame->addWidget(tabContent, 0, 0);
    auto *page = new QVBoxLayout;
    page->setContentsMargins(8, 24, 8, 8);
    page->addWidget(picContent);
    frame->addLayout(page, 0, 0);

    // The tree, with the up-down control as tall as the tree at its right; under them the editor
    // row, where the value box takes the width the buttons leave.
    auto *trees = new QGridLayout;
    trees->setContentsMargins(0, 0, 0, 0);
    trees->addWidget(tvwContent, 0, 0);
    auto *treeRow = new QHBoxLayout;
    treeRow->setContentsMargins(0, 0, 1, 0);
    treeRow->setSpacing(4);
    treeRow->addLayout(trees, 1);
    treeRow->addWidget(udnMove);
    auto *editorRow = new QHBoxLayout;
    editorRow->setSpacing(7);
    editorRow->addWidget(cmdNew, 0, Qt::AlignTop);
    editorRow->addWidget(cmdRemove, 0, Qt::AlignTop);
    editorRow->addWidget(txtValue, 1, Qt::AlignTop);
    editorRow->addWidget(cmdOK, 0, Qt::AlignTop);
    editorRow->addWidget(cmdCancel, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout(picContent);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(7);
    column->addLayout(treeRow, 1);
    column->addLayout(editorRow);
}

void frmMain::createMenus()
{
    auto action = [](QMenu *menu, const char *name, const QString &caption,
                     const QKeySequence &shortcut, bool enabled) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::ApplicationShortcut);
        a->setEnabled(enabled);
        return a;
    };
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // Explicit sequences: the standard SaveAs and Quit keys are empty on
    // some platforms.
    mnuFileNew =
        action(mnuFile, "mnuFileNew", tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), true);
    mnuFileOpen =
        action(mnuFile, "mnuFileOpen", tr("O&pen"), QKeySequence(Qt::CTRL | Qt::Key_O), true);
    mnuFileSave =
        action(mnuFile, "mnuFileSave", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), false);
    mnuFileSaveAs = action(mnuFile, "mnuFileSaveAs", tr("Save &as"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), false);
    mnuFileSep0 = mnuFile->addSeparator();
    mnuFileSep0->setObjectName(QStringLiteral("mnuFileSep0"));
    mnuFileRun = action(mnuFile, "mnuFileRun", tr("&Run"), QKeySequence(Qt::Key_F5), false);
    mnuFileStop =
        action(mnuFile, "mnuFileStop", tr("S&top"), QKeySequence(Qt::CTRL | Qt::Key_Pause), false);
    // A run of one compiler, and whether a failing step ends the run.
    mnuFileRunSelected = action(mnuFile, "mnuFileRunSelected", tr("Run s&elected"),
                                QKeySequence(Qt::SHIFT | Qt::Key_F5), false);
    mnuFile->insertAction(mnuFileStop, mnuFileRunSelected);
    mnuFileStopAtFailure =
        action(mnuFile, "mnuFileStopAtFailure", tr("Stop at first &failure"), {}, true);
    mnuFileStopAtFailure->setCheckable(true);
    mnuFileShowOutput = action(mnuFile, "mnuFileShowOutput", tr("Show &output"), {}, true);
    mnuFilePreferences = action(mnuFile, "mnuFilePreferences", tr("Preferences…"), {}, true);
    mnuFileSep1 = mnuFile->addSeparator();
    mnuFileSep1->setObjectName(QStringLiteral("mnuFileSep1"));
    mnuFileExit =
        action(mnuFile, "mnuFileExit", tr("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q), true);
    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpInfo = action(mnuHelp, "mnuHelpInfo", tr("&Info"), QKeySequence(Qt::Key_F1), true);
}

void frmMain::createRecentMenu()
{
    // Right after Open, for the same kind of command.
    mnuFileRecent = new QMenu(tr("Open re&cent"), mnuFile);
    mnuFileRecent->setObjectName(QStringLiteral("mnuFileRecent"));
    mnuFile->insertMenu(mnuFileSave, mnuFileRecent);
}

void frmMain::createEditMenu()
{
    // The keys for the up-down control's arrows, between File and Help.
    mnuEdit = new QMenu(tr("&Edit"), menuBar());
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    menuBar()->insertMenu(mnuHelp->menuAction(), mnuEdit);
    auto action = [this](const char *name, const QString &caption, Qt::Key key) {
        QAction *a = mnuEdit->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(Qt::CTRL | key));
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    mnuEditMoveUp = action("mnuEditMoveUp", tr("Move &up"), Qt::Key_Up);
    mnuEditMoveDown = action("mnuEditMoveDown", tr("Move &down"), Qt::Key_Down);
    connect(mnuEditMoveUp, &QAction::triggered, udnMove, &UpDownControl::upClick);
    connect(mnuEditMoveDown, &QAction::triggered, udnMove, &UpDownControl::downClick);
    // Enabled together with the arrows.
    auto follow = [this](bool enabled) {
        mnuEditMoveUp->setEnabled(enabled);
        mnuEditMoveDown->setEnabled(enabled);
    };
    connect(udnMove, &UpDownControl::enabledChanged, this, follow);
    follow(udnMove->isEnabled());
}

void frmMain::createPreviewLine()
{
    // Under the editor row, in the status bar.
    lblPreview = new PreviewLine(this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(lblPreview, 1);
}

void frmMain::unload()
{
    m_unload.unload(*this);
}

void frmMain::setDefaultButton(QPushButton *button)
{
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = button;
    if (button)
        button->setDefault(true); // drawn as the default button
}

void frmMain::setCancelButton(QPushButton *button)
{
    m_cancelButton = button;
}

void frmMain::keyPressEvent(QKeyEvent *event)
{
    // Keys reach the window when the focused control does not use them (the
    // value box leaves Enter and Esc alone).
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool plain = modifiers == Qt::NoModifier ||
                       (modifiers == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    QPushButton *target = nullptr;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        target = m_defaultButton;
    else if (plain && event->key() == Qt::Key_Escape)
        target = m_cancelButton;
    if (target && target->isEnabled() && target->isVisible()) {
        event->accept();
        target->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    m_unload.closeEvent(event,
                        [this](bool &cancel, int mode) { Q_EMIT queryUnload(cancel, mode); });
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Q_EMIT resized();
}
