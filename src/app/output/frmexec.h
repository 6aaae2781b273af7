#pragma once

#include "app/common/windowunload.h"

#include <QWidget>

class OutputView;
class ProblemsView;
class QAction;
class QSplitter;
class QTimer;
class TerminalInputLine;

// The output window: the timer, and the output view over the problems list
// in a splitter whose border the user drags. It holds no logic; the process
// runner handles its signals. Its size and place, the list's height and
// whether the user hid the list are kept in the user's settings.
class frmExec : public QWidget
{
    Q_OBJECT

public:
    enum { UnloadByUser = WindowUnload::ByUser, UnloadByCode = WindowUnload::ByCode };

    explicit frmExec(QWidget *parent = nullptr);

    // Closes the window from program code (queryUnload with UnloadByCode).
    void unload();
    // Raises the window above the others and gives it the focus.
    void bringToFront();
    // How often bringToFront() was called; lets a test tell a Show from an
    // echo that only makes the window visible.
    int broughtToFrontCount() const { return m_broughtToFront; }

    // Whether there is a problems list to show (from the first problem on);
    // it is shown unless the user hid it (resized() follows).
    void setProblemsShown(bool shown);
    bool problemsAvailable() const { return m_problemsAvailable; }
    // The height the problems list takes at the bottom; 0 while hidden.
    int problemsHeight() const;
    // The user's choice through mnuProblemsList: show the list or hide it.
    void setProblemsHiddenByUser(bool hidden);
    bool problemsHiddenByUser() const { return m_problemsHiddenByUser; }

    QTimer *tmrTick;
    // Holds txtOutput over lstProblems; placed by the runner's resize handler.
    QSplitter *splPanes;
    OutputView *txtOutput;
    ProblemsView *lstProblems;
    // Shown while a step that runs on a terminal can be answered.
    TerminalInputLine *txtInput;
    // "Run steps on a terminal": checkable, offered in the view's menu.
    QAction *mnuStepsOnTerminal;
    // "Problems list" (Ctrl+Shift+M): shows and hides the list; also in the
    // output's context menu.
    QAction *mnuProblemsList;

Q_SIGNALS:
    void queryUnload(bool &Cancel, int UnloadMode);
    void resized();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateProblemsList();
    void rememberProblemsHeight();
    int rememberedProblemsHeight() const;

    WindowUnload m_unload;
    int m_broughtToFront = 0;
    bool m_problemsAvailable = false;
    bool m_problemsHiddenByUser = false;
};
