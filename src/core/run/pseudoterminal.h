#pragma once

#include "core/run/uniquefd.h"

#include <QByteArray>

#include <memory>

// The terminal a step runs on when it should behave as under a terminal
// emulator: colours, progress lines, prompts that can be answered. This side
// holds the controlling end; the step opens the other end by its path as its
// standard input, output and error (Spawner::startOnTerminal), so that the
// end of the step's output shows as the last holder closing that end.
//
// The terminal translates no line ends on output: what the step writes is
// read here byte for byte, as from a pipe. Everything else is a terminal's
// usual line discipline: echo, line editing, the interrupt and end-of-file
// characters.
class PseudoTerminal
{
public:
    // A new terminal of `columns` × `rows` characters; null on failure, with
    // the errno of the call that failed in `error`.
    static std::unique_ptr<PseudoTerminal> open(int columns, int rows, int &error);

    PseudoTerminal(PseudoTerminal &&) noexcept = default;
    PseudoTerminal &operator=(PseudoTerminal &&) noexcept = default;

    // The controlling end: read for the step's output, written for its input.
    int controlFd() const { return m_control.get(); }
    // The path of the step's end (/dev/pts/N).
    const QByteArray &stepPath() const { return m_stepPath; }

    // Gives the terminal a new size; the step's foreground group gets
    // SIGWINCH from the system. False when the size was refused.
    bool resize(int columns, int rows);
    // True while the step lets the terminal echo what is typed; false while
    // it reads a password (or the terminal's modes cannot be read).
    bool echoes() const;
    // Sends bytes as typed keys; false when they could not all be written.
    bool type(const QByteArray &keys);
    // The terminal's interrupt character (Ctrl+C) and end-of-file character
    // (Ctrl+D), as the step's modes define them.
    bool interrupt();
    bool endOfFile();

private:
    PseudoTerminal(UniqueFd control, QByteArray stepPath);
    bool typeControl(int which, char fallback);

    UniqueFd m_control;
    QByteArray m_stepPath;
};
