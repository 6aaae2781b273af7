#pragma once

#include <QStringList>

#include <sys/types.h>

namespace Spawner {

struct Result
{
    pid_t pid = 0;
    int error = 0; // errno of the failed call; 0 when started
};

// Starts arguments[0], looked up in PATH, with `arguments` as its argv (no
// shell is involved) and the program's environment and current directory.
// The child gets `inputFd` as standard input and `outputFd` as standard
// output and standard error, no other descriptor, every signal at its default
// disposition and an empty signal mask. Its process id is also its process
// group's. While a TerminalHandoff exists and this program is in the
// foreground of the terminal, the child's group becomes the terminal's
// foreground group (and its input the terminal, when this program's input is
// that terminal); otherwise the child has no controlling terminal: it starts
// a session of its own where this program's session has one.
// An empty list fails with ENOENT; an item holding a NUL character, which no
// argv can carry, fails with EINVAL.
Result start(const QStringList &arguments, int inputFd, int outputFd);

// Starts arguments[0] as start() does, but in a session of its own whose
// controlling terminal is the one at `terminalPath` (a PseudoTerminal's
// step end): it is the child's standard input, output and error, and the
// child's group is its foreground group. The environment says what the
// terminal is (TERM=xterm-256color), and pagers that the user's environment
// does not choose are `cat`, so that no pager waits for a key.
Result startOnTerminal(const QStringList &arguments, const QByteArray &terminalPath);

// The environment of a step on a terminal: `environment` (NAME=value
// entries) with TERM set and PAGER and GIT_PAGER given where missing.
QList<QByteArray> terminalEnvironment(const QList<QByteArray> &environment);

} // namespace Spawner
