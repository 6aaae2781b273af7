#pragma once

#include <QByteArray>
#include <QWidget>

class QLineEdit;
class QToolButton;

// The line under the output through which the user answers a step that runs
// on a terminal: Enter sends the line as a terminal's Enter key does, and
// Ctrl+C and Ctrl+D (keys in the line, or its buttons) send the terminal's
// interrupt and end of file. Suspending (Ctrl+Z) is not offered: nothing
// could resume the step. While the step reads a password the line masks
// what is typed.
class TerminalInputLine : public QWidget
{
    Q_OBJECT

public:
    explicit TerminalInputLine(QWidget *parent = nullptr);

    // Masks the text (a step that has switched the terminal's echo off).
    void setMasked(bool masked);
    bool isMasked() const;
    // Forgets what was typed and not sent.
    void clearText();
    QLineEdit *editor() const { return m_editor; }

Q_SIGNALS:
    // The bytes a terminal sends for the typed line and Enter.
    void lineEntered(const QByteArray &keys);
    void interruptRequested();
    void endOfFileRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sendLine();

    QLineEdit *m_editor;
    QToolButton *m_interrupt;
    QToolButton *m_endOfFile;
};
