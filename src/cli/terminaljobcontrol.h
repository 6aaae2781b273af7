#pragma once

#include "core/run/childoutcome.h"
#include "core/run/terminalhandoff.h"

#include <QObject>

#include <csignal>

class QSocketNotifier;

// kestrune-run's job control over the terminal it runs in. While it exists
// and kestrune-run is in the foreground of a terminal, each step gets the
// terminal while it runs (see TerminalHandoff); after the step it comes back.
// A step that the terminal's interrupt or quit key (Ctrl+C, Ctrl+\) ended
// ends the run, as in a shell script: stepInterrupted(), as soon as the
// step's own process has ended that way, even while a background process of
// the step (which ignores the key) still holds its output. A step that the
// suspend key (Ctrl+Z) stopped gives the terminal back, kestrune-run stops
// itself so that its shell sees the job stopped, and on `fg` the step gets
// the terminal again and goes on.
class TerminalJobControl : public QObject
{
    Q_OBJECT

public:
    explicit TerminalJobControl(QObject *parent = nullptr);
    ~TerminalJobControl() override;

    bool hasTerminal() const { return m_handoff.hasTerminal(); }

    // Connected to the end of every step.
    void onStepEnded(const ChildOutcome &outcome);
    // Connected to the exit of every step's process, which may come before
    // the step's end.
    void onProcessExited(const ChildOutcome &outcome);

Q_SIGNALS:
    void stepInterrupted(int signalNumber);

private:
    void watchChildStops();
    void onChildStateChanged();
    void suspendWithStep(pid_t group);
    static void childHandler(int signalNumber, siginfo_t *info, void *context);

    TerminalHandoff m_handoff;
    QSocketNotifier *m_notifier = nullptr;
};
