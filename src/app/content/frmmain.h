#pragma once

#include "app/common/windowunload.h"
#include "app/content/previewline.h"

#include <QMainWindow>

class ContentTree;
class QAction;
class QMenu;
class QPushButton;
class TabStrip;
class UpDownControl;
class ValueBox;

// The main window: the tab strip, the content tree with its cover, the
// up-down control and the editor row, plus the menu bar. The tree and the
// value box grow with the window; its size and place are kept in the user's
// settings. It holds no logic; its owner handles the controls' signals.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Unload modes of queryUnload.
    enum { UnloadByUser = WindowUnload::ByUser, UnloadByCode = WindowUnload::ByCode };

    explicit frmMain(QWidget *parent = nullptr);

    // Closes the window from program code (queryUnload with UnloadByCode).
    void unload();

    // The buttons that Enter and Esc click while they are enabled, as a
    // dialog's default and cancel buttons do.
    void setDefaultButton(QPushButton *button);
    void setCancelButton(QPushButton *button);

    TabStrip *tabContent;
    QWidget *picContent;
    ContentTree *tvwContent;
    UpDownControl *udnMove;
    QPushButton *cmdNew;
    QPushButton *cmdRemove;
    ValueBox *txtValue;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    QMenu *mnuFile;
    QAction *mnuFileNew;
    QAction *mnuFileOpen;
    QAction *mnuFileSave;
    QAction *mnuFileSaveAs;
    QAction *mnuFileSep0;
    QAction *mnuFileRun;
    QAction *mnuFileStop;
    QAction *mnuFileRunSelected;
    QAction *mnuFileStopAtFailure;
    QAction *mnuFileShowOutput;
    QAction *mnuFilePreferences;
    QAction *mnuFileSep1;
    QAction *mnuFileExit;
    // Edit > Move up / Move down (Ctrl+Up, Ctrl+Down): the up-down
    // control's arrows, enabled with it.
    QMenu *mnuEdit;
    QAction *mnuEditMoveUp;
    QAction *mnuEditMoveDown;
    QMenu *mnuHelp;
    QAction *mnuHelpInfo;

    // File > Open recent: one item per recent project, filled by the owner.
    QMenu *mnuFileRecent;

    // The line under the editor that shows the selected compiler's command
    // line as a run would build it.
    PreviewLine *lblPreview;

Q_SIGNALS:
    void queryUnload(bool &Cancel, int UnloadMode);
    void resized();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls(QWidget *client);
    void createMenus();
    void layOutControls(QWidget *client);
    void createRecentMenu();
    void createEditMenu();
    void createPreviewLine();

    WindowUnload m_unload;
    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
