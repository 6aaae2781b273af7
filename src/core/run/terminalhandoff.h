#pragma once

#include <csignal>
#include <sys/types.h>
#include <termios.h>

// The controlling terminal, lent to each step of a run while it runs, the way
// a job-control shell lends it to its foreground job: the step's process
// group becomes the terminal's foreground group, so that it may read the
// terminal (a password prompt) and Ctrl+C reaches it; afterwards the
// terminal comes back with the modes it had before the step.
//
// Only a program in the foreground of its terminal lends it. While no handoff
// exists, or its program is not in the foreground, the spawner starts every
// child without a controlling terminal (in a session of its own when this
// program's session has one): opening /dev/tty fails at once (ENXIO) and
// SIGTTIN or SIGTTOU can never stop it.
// The window never makes one.
//
// At most one handoff exists at a time; the spawner finds it through
// current().
class TerminalHandoff
{
public:
    // Opens the controlling terminal, if there is one. While the handoff
    // exists SIGTTOU is ignored, so that this program may write to the
    // terminal and take it back while a step has it.
    TerminalHandoff();
    // Takes the terminal back and restores SIGTTOU's disposition.
    ~TerminalHandoff();
    TerminalHandoff(const TerminalHandoff &) = delete;
    TerminalHandoff &operator=(const TerminalHandoff &) = delete;

    static TerminalHandoff *current();

    bool hasTerminal() const { return m_fd >= 0; }
    // True while this program's process group is the terminal's foreground
    // group: only then is the terminal lent to a step.
    bool inForeground() const;

    // For the spawner. The terminal's descriptor (close-on-exec).
    int terminalFd() const { return m_fd; }
    // The descriptor a lent-to step reads as its standard input: the terminal
    // when this program's standard input is that terminal, otherwise -1 (the
    // step then reads end of file, as everywhere else).
    int stepInputFd() const { return m_stdinIsTerminal ? m_fd : -1; }
    // Right before a child that is to get the terminal is started: notes the
    // modes to come back to.
    void aboutToLend();
    // The child's process group has made itself the foreground group.
    void lentTo(pid_t group) { m_step = m_holder = group; }
    // The child could not run the program (not found, say), possibly after
    // it had made itself the foreground group: take the terminal back.
    void notLent();

    // The process group of the step the terminal was lent to; 0 after
    // takeBack().
    pid_t step() const { return m_step; }
    // The process group that has the terminal now; 0 when this program has it.
    pid_t holder() const { return m_holder; }
    // At the end of the step: makes this program's group the foreground group
    // again and restores the modes noted before the step, if the step has the
    // terminal.
    void takeBack();
    // Takes the terminal back from a step that was stopped (Ctrl+Z), keeping
    // the step's modes for relend().
    void takeBackFromStopped();
    // Lends the terminal again to the step it was taken from by
    // takeBackFromStopped(), with that step's modes; false when this program
    // is not in the foreground.
    bool relend();

private:
    void reclaim();
    void makeForeground(pid_t group);

    int m_fd = -1;
    bool m_stdinIsTerminal = false;
    pid_t m_step = 0;
    pid_t m_holder = 0;
    bool m_haveModes = false;
    termios m_modes = {};
    termios m_stepModes = {};
    bool m_haveStepModes = false;
    struct sigaction m_ttouBefore = {};
};
