#pragma once

#include <QWidget>

class QPlainTextEdit;
class QTimer;

// The output window: the timer and the output text box. It holds no logic;
// the process runner handles its signals.
class frmExec : public QWidget
{
    Q_OBJECT

public:
    enum { UnloadByUser = 0, UnloadByCode = 1 };

    explicit frmExec(QWidget *parent = nullptr);

    // Closes the window from program code (queryUnload with UnloadByCode).
    void unload();

    QTimer *tmrTick;
    QPlainTextEdit *txtOutput;

Q_SIGNALS:
    void queryUnload(bool &Cancel, int UnloadMode);
    void resized();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_unloading = false;
};
