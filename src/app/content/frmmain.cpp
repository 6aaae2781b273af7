#include "app/content/frmmain.h"

#include "app/common/accessiblenames.h"
#include "app/common/appicon.h"
#include "app/content/contenttree.h"
#include "app/content/tabstrip.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace {

// The window's fixed client area, in pixels at 96 dots per inch.
constexpr QSize ClientSize(577, 353);

template<typename W> W *place(W *widget, const char *name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QPushButton *button(QWidget *parent, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    b->setEnabled(false);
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
    client->setMinimumSize(ClientSize);
    setCentralWidget(client);
    createControls(client);
    createMenus();
    createRecentMenu();
    createPreviewLine();
    resize(ClientSize.width(),
           ClientSize.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    AccessibleNames::nameMainWindow(this);
}

void frmMain::createControls(QWidget *client)
{
    tabContent = place(new TabStrip(client), "tabContent", 8, 0, 561, 345);
    picContent = place(new QWidget(client), "picContent", 16, 24, 545, 313);
    tvwContent = place(new ContentTree(picContent), "tvwContent", 0, 0, 524, 281);
    tvwContentFake = place(new ContentTree(picContent), "tvwContentFake", 0, 0, 524, 281);
    // The cover only stands in for the tree while it is rebuilt.
    tvwContentFake->setCheckBoxes(false);
    tvwContentFake->setVisible(false);
    // Covered by the tree, it must not take the focus: Tab would vanish into it.
    tvwContentFake->setFocusPolicy(Qt::NoFocus);
    udnMove = place(new UpDownControl(picContent), "udnMove", 528, 0, 16, 281);
    cmdNew = place(button(picContent, tr("&New")), "cmdNew", 0, 288, 41, 17);
    cmdRemove = place(button(picContent, tr("&Remove")), "cmdRemove", 48, 288, 57, 17);
    txtValue = place(new ValueBox(picContent), "txtValue", 112, 288, 337, 19);
    txtValue->setEnabled(false);
    cmdOK = place(button(picContent, tr("Ok")), "cmdOK", 456, 288, 33, 17);
    cmdCancel = place(button(picContent, tr("Cancel")), "cmdCancel", 496, 288, 49, 17);
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);

    tvwContent->raise();
    setTabOrder(tabContent, tvwContent);
    setTabOrder(tvwContent, udnMove);
    setTabOrder(udnMove, cmdNew);
    setTabOrder(cmdNew, cmdRemove);
    setTabOrder(cmdRemove, txtValue);
    setTabOrder(txtValue, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, tvwContentFake);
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
    mnuFileRunSelected = action(mnuFile, "mnuFileRunSelected", tr("Run &selected"),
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
    mnuFileRecent = new QMenu(tr("Open &recent"), mnuFile);
    mnuFileRecent->setObjectName(QStringLiteral("mnuFileRecent"));
    mnuFile->insertMenu(mnuFileSave, mnuFileRecent);
}

void frmMain::createPreviewLine()
{
    // Below the fixed client area, so that no control moves.
    lblPreview = new QLabel(this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setTextFormat(Qt::PlainText);
    lblPreview->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
