#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class frmExec;
class QPlainTextEdit;
class QTimer;

// Runs one command line at a time as a child process and shows its output,
// framed by banners, in the output window that it owns.
class Execution : public QObject
{
    Q_OBJECT

public:
    Execution();
    ~Execution() override;

    // Empties the output window's text; Output() is not touched.
    void Clear();
    // Appends a banner with the issue line and, when Success is not empty,
    // the status line; shows the window when it is hidden.
    void Echo(const QString &Issue, const QString &Success = QString());
    // Starts the child; true when it was started. Echoes the step either way.
    bool Execute(const QString &CommandLine);
    // Everything read from the current child since its start.
    QString Output() const { return pstrOutput; }
    // True from a successful start until the child's output has ended.
    bool Running() const { return pblnRunning; }
    // Sets the caption, shows the window and brings it to the front.
    void Show();

    frmExec *form() const { return pobjForm; }

Q_SIGNALS:
    // Emitted when Running() turns false.
    void runningChanged(bool running);

private:
    void pobjForm_QueryUnload(bool &Cancel, int UnloadMode);
    void pobjForm_Resize();
    void pobjFormTmrTick_Timer();
    bool StartProcess(const QString &CommandLine);
    void ShowIfHidden();

    frmExec *pobjForm = nullptr;
    QPointer<QTimer> pobjFormTmrTick;
    QPointer<QPlainTextEdit> pobjFormTxtOutput;
    QString pstrOutput;
    bool pblnRunning = false;
};
