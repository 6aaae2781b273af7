#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// A program started on a pseudo-terminal of its own, as a user's terminal
// starts it: the program's session has the terminal as its controlling
// terminal and its standard input, output and error are the terminal. The
// test holds the master side: it reads what the program shows and types.
class PtySession
{
public:
    // Where the program runs: in the terminal's foreground process group, or
    // in a background group of the same session (like `program &`).
    enum class Place { Foreground, Background };

    PtySession() = default;
    // Kills and reaps the program if it still runs.
    ~PtySession();
    PtySession(const PtySession &) = delete;
    PtySession &operator=(const PtySession &) = delete;

    // `localModes` are added to the terminal's c_lflag before the start.
    bool start(const QString &program, const QStringList &arguments,
               const QString &workingDirectory, Place place = Place::Foreground,
               unsigned localModes = 0);

    // What the terminal has shown so far (all of it, since the start).
    QByteArray output();
    // Reads until `text` has been shown; false after `timeoutMs`.
    bool waitForOutput(const QByteArray &text, int timeoutMs = 30000);
    // Types `bytes` (as a user would: "\x03" is Ctrl+C with the default keys).
    bool type(const QByteArray &bytes);
    // Closes the master side, as closing a terminal window does: the
    // terminal hangs up.
    void hangUp();
    // Reads until the program has ended; false after `timeoutMs`.
    bool waitForExit(int timeoutMs = 60000);
    // The program's exit status; for a program ended by signal N, 128 + N.
    int exitStatus() const { return m_status; }

    // The terminal's own side, to look at its modes.
    int terminalFd() const { return m_slave; }

    // Runs this test program again on a terminal of its own, as the
    // foreground job, relays what it shows to standard output and returns
    // its exit status. `marker` is set in its environment, so that it can
    // tell it is the second run.
    static int rerunOnTerminal(char **argv, const char *marker);

private:
    bool drain();

    int m_master = -1;
    int m_slave = -1;
    pid_t m_pid = 0;
    int m_status = -1;
    QByteArray m_output;
};
