#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The command line of kestrune-run:
//   kestrune-run [--dry-run | --list] [--set NAME=VALUE]... [--fail-fast] [--only N]...
//                [--color=auto|always|never] [--terminal] PROJECT.kst
//   kestrune-run --diagnose LOG [--directory DIR]
// with the reports --problems, --annotations=github and --junit FILE, and
// --pattern REGEX... for both.
struct RunnerOptions
{
    enum class Action {
        Run,        // carry out the project's active compilers
        DryRun,     // print them as a sh script
        List,       // print the project's tree
        Help,       // print `text`
        Version,    // print `text`
        UsageError, // print `text` on standard error, exit 2
        Diagnose,   // print the diagnostics of the saved log `diagnoseLog`
    };

    struct Assignment
    {
        QString name;
        QString value;
    };

    Action action = Action::Run;
    QString projectPath;
    QList<Assignment> assignments; // in the order given
    bool failFast = false;
    // --matrix NAME (repeatable): one pass per combination of the named
    // variables' values; with failFast the first failing pass ends them.
    QStringList matrix;
    // --watch [PATH]...: run again whenever a file below the paths changes
    // (the project's folder when none is given); --watch-ignore GLOB.
    bool watch = false;
    QStringList watchPaths;
    QStringList watchIgnore;
    // --restart (with --watch): a change during a run that the run did not
    // make stops the run and starts it again.
    bool restart = false;
    // --only N (repeatable): the 1-based positions of the only compilers to
    // carry out, in the order given; empty: every active compiler.
    QList<int> only;
    // Reports on the diagnostics after a run (or of --diagnose's log).
    bool problems = false;    // --problems: one line each on standard error
    bool annotations = false; // --annotations=github: workflow commands
    QString junitPath;        // --junit FILE
    QString saveProblemsPath; // --save-problems FILE: the problems as JSON lines
    QString baselinePath;     // --baseline FILE: fail only on problems not in FILE
    QString diagnoseLog;      // --diagnose LOG; "-" is standard input
    QString directory;        // --directory DIR: where LOG's run started
    // --pattern REGEX (repeatable): patterns of the user's own, tried after
    // those of the preferences and before the built-in recognisers.
    QStringList patterns;
    // --color=auto|always|never: whether the children's escape sequences
    // reach standard output; auto passes them when it is a terminal.
    enum class Color { Auto, Always, Never };
    Color color = Color::Auto;
    // --terminal: without a terminal of kestrune-run's own, each step runs on
    // a pseudo-terminal of its own, so that tools colour and draw progress.
    bool terminal = false;
    // The help or version text, or what is wrong with the command line.
    QString text;

    // Reads `arguments` (the program name first).
    static RunnerOptions parse(const QStringList &arguments);
    // The program's name on the command line and in its messages.
    static QString programName();
};
