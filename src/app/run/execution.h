#pragma once

#include "childoutputranges.h"
#include "utf8streamdecoder.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class ChildProcess;
class frmExec;
class OutputView;
class QAction;
class QMenu;
class QTimer;
struct ChildOutcome;

// Runs one command line at a time as a child process and shows its output,
// framed by banners, in the output window that it owns. The output is read
// as soon as the pipe is readable and appended at the end of the view; once
// it has ended, a status line with the child's exit code (or signal) and the
// step's duration follows it.
class Execution : public QObject
{
    Q_OBJECT

public:
    Execution();
    ~Execution() override;

    // Empties the output window's text; Output() is not touched.
    void Clear();
    // Appends a banner with the issue line and, when Success is not empty,
    // the status line; shows the window when it is hidden, but does not
    // bring it to the front.
    void Echo(const QString &Issue, const QString &Success = QString());
    // Starts the program that CommandLine names, with its items as argv
    // (never through a shell); true when it was started. Echoes the step
    // either way: "success", or "error: CreateProcess failed (N)" with N the
    // errno of the failed call (EBUSY while another child runs, after the
    // "Still running!" box).
    bool Execute(const QString &CommandLine);
    // Everything the current child wrote since its start, decoded from the
    // bytes as they arrived (kept as bytes, decoded on each call). While the
    // child's output goes on, a character whose last bytes are still to come
    // is left out.
    QString Output() const;
    // True from a successful start until the child's output has ended.
    bool Running() const { return pblnRunning; }
    // Sets the caption, shows the window and brings it to the front.
    void Show();

    // Ends the running child's whole process group (SIGTERM, then SIGKILL);
    // Running() turns false once its output has ended. Nothing when idle.
    void Stop();
    // An action that the output view's context menu offers besides its own.
    void setStopAction(QAction *action);

    frmExec *form() const { return pobjForm; }

Q_SIGNALS:
    // Emitted when Running() turns true (a child was started) and when it
    // turns false (its output has ended and its status line is shown).
    void runningChanged(bool running);

private:
    void pobjForm_QueryUnload(bool &Cancel, int UnloadMode);
    void pobjForm_Resize();
    void pobjFormTmrTick_Timer();
    void pobjFormTxtOutput_ContextMenu(QMenu *menu);
    void pobjProcess_OutputReady(const QByteArray &bytes);
    void pobjProcess_Finished(const ChildOutcome &outcome);
    bool StartProcess(const QString &CommandLine, int &ErrorCode);
    void refuseWhileRunning();
    void ShowIfHidden();
    void appendToView(const QByteArray &bytes);
    void appendChildOutput(const QByteArray &bytes);
    void appendToView(const QString &text);

    frmExec *pobjForm = nullptr;
    QPointer<QTimer> pobjFormTmrTick;
    QPointer<OutputView> pobjFormTxtOutput;
    ChildProcess *pobjProcess = nullptr;
    // Where the bytes the current child wrote lie in the view's buffer (their
    // only copy); Output() decodes them.
    ChildOutputRanges pstrOutput;
    bool pblnRunning = false;
    // Splits the output at character boundaries for the view, so that a
    // banner never lands between the bytes of one character.
    Utf8StreamDecoder m_viewDecoder;
    bool m_viewAtLineStart = true;
    QPointer<QAction> m_stopAction;
};
