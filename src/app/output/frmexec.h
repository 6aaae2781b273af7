#pragma once

#include "app/common/windowunload.h"

#include <QWidget>

class OutputView;
class ProblemsView;
class QTimer;

// The output window: the timer and the output view. It holds no logic; the
// process runner handles its signals.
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

    // Shows or hides the problems list under the output (resized() follows).
    void setProblemsShown(bool shown);
    // The height the problems list takes at the bottom; 0 while hidden.
    int problemsHeight() const;

    QTimer *tmrTick;
    OutputView *txtOutput;
    ProblemsView *lstProblems;

Q_SIGNALS:
    void queryUnload(bool &Cancel, int UnloadMode);
    void resized();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    WindowUnload m_unload;
    int m_broughtToFront = 0;
};
