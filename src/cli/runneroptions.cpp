/*
 * Turns the command line into a RunnerOptions value that main() acts on, and holds the long text
 * of --help. parse() lets Qt split the arguments through Parser, answers --help and --version at
 * once, then reads the report options, the positional arguments and the run options. The helpers
 * that read options fill the result and pass a refusal back as an error string, which parse()
 * hands to usageError(), so a caller sees bad input as just an action and a text. Nothing is
 * printed and no project is opened here. Relative project and watch paths are resolved against the
 * folder current during parse().
 */
#include "cli/runneroptions.h"

#include "core/diagnostics/userpattern.h"

#include "core/model/titles.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

// What --help adds after the options: the forms of the output and the exit
// statuses, which scripts depend on.
const char *const HelpDetails = R"(
Run: the project is read as Kestrune reads it, every active compiler becomes
one command line (with ${NAME} replaced from the variables) and the command
lines are carried out in order. A "cd" entry changes the current directory
for the steps after it. Each step is framed by the banner that the output
window shows, followed by its output as it arrives and a status line with its
exit code (or signal) and duration. A failing step does not stop the run
unless --fail-fast is given. With --only N only the compilers at the given
positions run (in the project's order, each once, even when unchecked; their
parameters and values count as in a run), each after the active "cd" entries
before it, so that it runs in the folder a full run gives it. Every step's
banner names the folder it runs in ("# | in FOLDER"). After the last step one
line tells how long the run took, how many steps ran and how many failed.
A step's time is that of its own process; when a process it started kept
the output open after it, the status line also tells when the output ended.

"--" ends the options: a project file named like one follows it
(kestrune-run -- -v).

--set NAME=VALUE (repeatable, applied in order, for this run only): NAME is
matched without regard to case, like ${NAME}, against the first active
variable of that name. An existing value equal to VALUE becomes its active
value, otherwise VALUE is added as its active value. When no active variable
has that name, a variable NAME with the one value VALUE is added at the end.
--set applies to --list and --dry-run too.

"$${" gives a literal "${" (sh -c 'echo $${#p}' passes echo ${#p}).

Built-in variables, for names that no variable of the project has (an
unticked one of the name hides the built-in too):
${PROJECT_DIR} (the folder of the project file), ${PROJECT_FILE} (its full
path), ${PROJECT_NAME} (its name without the extension) and ${env:NAME} (the
environment variable NAME, empty when unset). Their values are inserted as
they are. A relative PROJECT.kst is taken from the folder kestrune-run starts
in, so ${PROJECT_DIR} stays the same after a "cd" entry.

Limits: a text whose substitution would be longer than 1048576 characters,
all texts of the run longer than 67108864 characters in all, variables nested
more than 256 deep or more than 250000 expansions of variable values refuse
the project (the message names the variable): nothing runs, --dry-run prints
nothing, the exit status is 2. Only regular files of at most 256 MiB are
read as projects.

--dry-run prints a POSIX sh script and runs nothing:
  status=0
  cd -P -- ./FOLDER || status=1                  (a "cd" entry)
  (exec COMMAND LINE) </dev/null 2>&1 || status=1  (any other entry)
  exit $status
A relative FOLDER is written ./FOLDER, so that CDPATH plays no part; exec
looks the program up in PATH, never taking a shell builtin or keyword. For a
program whose name starts with "-" the script writes
"exec ${BASH_VERSION+--} -prog ...", which dash, bash and bash --posix all
run alike. Each
step gets no input and its error output joins its output, as in a run;
a failing step is counted and the script goes on, ending with status 1 like
the run. With --fail-fast, "|| exit 1" ends the script at the first failure.

--list prints the tree, compilers first, then variables, then the built-in
variables, one node a line, four blanks of indentation per level:
  [x] compiler gcc
      [x] parameter -o
          [x] value hello
      [ ] parameter -g
  [x] variable OPT
      [ ] value -O0
      [x] value -O2
  [x] built-in PROJECT_DIR /home/me/demo
  [x] built-in PROJECT_FILE /home/me/demo/demo.kst
  [x] built-in PROJECT_NAME demo
  [x] built-in env:NAME (the environment variable NAME)
"[x]" is an active node, "[ ]" an inactive one (for a built-in variable: one
that an active project variable of its name hides). A text that is empty,
starts or ends with a blank, starts with a double quote or holds a control
character is written in double quotes, with \\, \", \n, \r, \t, \xHH and \uHHHH escapes.
A banner's command line or status that holds a control character is written
the same way, so that a banner always keeps its lines.

Terminal: in the foreground of a terminal each step gets the terminal while
it runs, as a shell's foreground job does: it may ask for a password, Ctrl+C
and Ctrl+\ reach the step (a step ended by them ends the run, exit status 130
or 131, and its whole process group is stopped, also a background process
that still holds the output), Ctrl+Z suspends it with kestrune-run, and its standard input is the
terminal when kestrune-run's is. Without a terminal (CI, setsid, a desktop
launcher) or in the background, a step has none: its input is at end of file
and opening /dev/tty fails at once, so it is never stopped waiting for one.
With --terminal, a run without a terminal of its own (a CI job) runs each
step on a pseudo-terminal of its own instead: tools see a terminal, colour
their output and draw progress, TERM is xterm-256color and PAGER and
GIT_PAGER are cat unless set. Its size is $COLUMNS x $LINES (80 x 24 when
unset). kestrune-run's own input is not passed to the steps: a step that
reads finds the end of its input. --color still decides whether the escape
sequences reach the output (auto: only when it is a terminal).

Diagnostics: the output of every step is read for the messages of compilers
and build tools (gcc, g++, clang, ld, as, gfortran, fpc, make, ninja, cmake,
meson, qmake, uic, python, rustc, go, javac, bash, shellcheck, LaTeX), of
runtime checkers (the sanitizers, valgrind), test frameworks (GoogleTest,
Catch2, QtTest, pytest) and linters (clang-tidy, cppcheck, pylint, flake8,
mypy, tsc, eslint), also in the languages gcc and make are translated to.
Relative file names resolve against the folder the step ran in and the
folders make entered.
--problems prints them after the run on standard error, one a line:
  FILE:LINE:COLUMN: error|warning|note: MESSAGE
--annotations=github prints them after the run on standard output as GitHub
Actions workflow commands (::error file=FILE,line=N,col=N::MESSAGE; notes as
::notice), escaped as that format needs.
--junit FILE writes a JUnit XML report: one testcase per step, named by its
command line, with its time; a failing step gets a <failure> with its
diagnostics and the last lines of its output. A report that cannot be
written is told on standard error and makes the exit status at least 1.
--watch runs the project, then again each time a file below the project's
folder (or below the PATHs given after PROJECT.kst) changes, 200 ms after
the last change of a burst. Hidden files and folders (.git, editors' swap
files) and those matching --watch-ignore GLOB are left out. Changes made
while a run is under way do not start another run: they are most often the
run's own products. The project file is read anew for each run. Ctrl+C ends
the watching with status 130. A tree past the system's limit of watched
folders is watched in part, with a message naming the limit.
--restart (with --watch) stops a run when a file changes during it that the
run did not write, as Ctrl+C stops a step (its process group ends), and
starts the run again 200 ms after the last change. Which program wrote a
file cannot be told, so a change during a run counts as the run's own when
the file did not exist when the run started (the run created it) or when it
changed during an earlier run of this kestrune-run (a product the runs
rewrite); a change made while no run is under way makes the file a source
again. A run that overwrites products left from before restarts at most
once for each of them, and a step that writes into the watched folder never
restarts the run over and over. A file created while a run is under way is
taken for the run's own, and so starts nothing.

--matrix NAME (repeatable) runs the project once for every value of the
variable NAME (each of its values, checked or not), and with several names
once for every combination, the first name's values changing slowest. Each
pass reads the project anew, applies --set, then sets its values as --set
does, for that pass only: the project file is not changed. A pass begins
with a line naming its values:
  # == OPT=-O2, CC=clang ==
and after the last pass a table tells for each pass its steps, failed
steps, errors, warnings and time. A failing pass does not stop the others;
with --fail-fast a failing step ends its pass and the matrix. --junit
writes one testsuite per pass, named by its values; --problems prints each
pass's diagnostics after its own "# == ... ==" line; --annotations=github
gives each annotation its pass as title; --baseline compares each pass.
The exit status is the highest of the passes'.

--save-problems FILE writes the diagnostics to FILE, one JSON object a line
as --diagnose prints them. --baseline FILE compares the diagnostics with
such a file: errors and warnings match by file, severity and message (the
line may have moved). One line on standard error tells how many are new
and how many are gone, followed by the new ones; a new error or warning
makes the exit status 1 (a failing step still does too), so that a CI job
can fail on new warnings only. Notes are not compared.
--diagnose LOG runs nothing: it reads a saved log (the output of a run, or of
a build; "-" reads standard input) and prints its diagnostics on standard
output, one JSON object a line:
  {"file": "/abs/x.c", "line": 6, "column": 13, "severity": "error",
   "message": "expected ';' before '}' token"}
"file", "line" and "column" are null where the tool named none. Relative
names resolve against --directory DIR (default: the current directory) and
the "cd" banners of the log. The reports above may be added; with
--annotations=github the annotations take the place of the JSON lines.
The log is read as it comes: each diagnostic is printed once it is complete
(with --junit, after the log), and memory does not grow with the log.
--pattern REGEX (repeatable) adds a pattern of the user's own, tried before
the built-in recognisers, in a run and with --diagnose (see below).
User patterns: File > Preferences of the window lists patterns of the
user's own, which kestrune-run uses too; --pattern adds more. Each is a
regular expression over a whole line with the named groups file, line,
column, severity and message, e.g.
  --pattern '^(?<file>[^:]+)@(?<line>\d+) (?<severity>\w+): (?<message>.*)$'
A line without a severity group is an error; a line without a message group
is its own message. An invalid expression is refused (exit status 2).
Exit status of --diagnose: 1 when it found an error, 0 when it found none
(warnings and notes alone give 0), 2 when LOG cannot be read; so that
"make 2>&1 | kestrune-run --diagnose -" fails a CI job by itself.

Exit status: 0 when every step started and ended with exit code 0 (and after
--list, --dry-run, --help, --version); 1 when a step failed to start, ended
with another code or by a signal, a "cd" failed, --fail-fast ended the run,
no compiler is active, or the output could not be written (a step whose process closed its output and goes on
counts as succeeded); 2 for a usage error, a project that cannot be read or
one refused by a substitution limit;
128 + N when signal N stopped the run (Ctrl+C or SIGINT, 130; SIGHUP, 129, as
when the terminal is closed; SIGQUIT, 131; SIGTERM, 143): the running step's
process group is ended (SIGTERM, SIGKILL after 2 s). When standard output is
a pipe whose reader has gone (kestrune-run p.kst | head), the run stops the
same way and the status is 141 (SIGPIPE), as for a pipeline's producer.
)";

// Starts from fresh options rather than the caller's half-filled ones, so that no value read
// before the refusal gets out with it. The text is complete with program name and final line
// break, because main() writes it unchanged to standard error and exits with 2. A missing project
// gives "kestrune-run: no project file given" and, on the next line, "Try 'kestrune-run --help'
// for more information."
RunnerOptions usageError(const QString &message)
{
    RunnerOptions options;
    options.action = RunnerOptions::Action::UsageError;
    options.text = RunnerOptions::programName() + QStringLiteral(": ") + message +
                   QStringLiteral("\nTry '") + RunnerOptions::programName() +
                   QStringLiteral(" --help' for more information.\n");
    return options;
}

// Holds Qt's parser together with the option objects, which also serve as keys for isSet() and
// value(): asking with a member instead of a name string lets the compiler catch a misspelt
// option. A new option needs a member here, an entry in one of the constructor's addOptions()
// lists and a reader in parse() or readReports(). Left out of the lists, it is refused on the
// command line as unknown.
struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Show the program's version and exit.")};
    QCommandLineOption dryRun{QStringLiteral("dry-run"),
                              QStringLiteral("Print the steps as a sh script; run nothing.")};
    QCommandLineOption list{QStringLiteral("list"),
                            QStringLiteral("Print the project's tree and variables; run nothing.")};
    // The third argument, the value's name, is what makes an option take a value; without it the
    // option is a plain switch. Repeats are all kept: values() gives them in the order of the
    // command line, value() only the last.
    QCommandLineOption set{QStringLiteral("set"),
                           QStringLiteral("Make VALUE the active value of variable NAME."),
                           QStringLiteral("NAME=VALUE")};
    QCommandLineOption failFast{QStringLiteral("fail-fast"),
                                QStringLiteral("Stop at the first failing step.")};
    // Run selected: only the compilers named by their positions.
    QCommandLineOption only{QStringLiteral("only"),
                            QStringLiteral("Run only compiler N (1 = the first, checked or not; "
                                           "repeatable)."),
                            QStringLiteral("N")};
    QCommandLineOption problems{QStringLiteral("problems"),
                                QStringLiteral("Print the diagnostics on standard error.")};
    QCommandLineOption annotations{QStringLiteral("annotations"),
                                   QStringLiteral("Print the diagnostics as FORMAT (github)."),
                                   QStringLiteral("FORMAT")};
    QCommandLineOption junit{QStringLiteral("junit"),
                             QStringLiteral("Write a JUnit XML report of the steps to FILE."),
                             QStringLiteral("FILE")};
    QCommandLineOption matrix{QStringLiteral("matrix"),
                              QStringLiteral("Run once for every value of variable NAME "
                                             "(repeatable: every combination)."),
                              QStringLiteral("NAME")};
    QCommandLineOption watch{
        QStringLiteral("watch"),
        QStringLiteral("Run again whenever a file below the project's folder (or the PATHs "
                       "given after the project) changes.")};
    QCommandLineOption watchIgnore{QStringLiteral("watch-ignore"),
                                   QStringLiteral("With --watch, leave out files and folders "
                                                  "matching GLOB (repeatable)."),
                                   QStringLiteral("GLOB")};
    QCommandLineOption restart{
        QStringLiteral("restart"),
        QStringLiteral("With --watch, stop a run when a file it did not write changes, and "
                       "start it again.")};
    QCommandLineOption saveProblems{
        QStringLiteral("save-problems"),
        QStringLiteral("Write the diagnostics to FILE as JSON lines (as --diagnose prints them)."),
        QStringLiteral("FILE")};
    QCommandLineOption baseline{
        QStringLiteral("baseline"),
        QStringLiteral("Compare the diagnostics with FILE (from --save-problems); exit 1 on a "
                       "new one."),
        QStringLiteral("FILE")};
    QCommandLineOption diagnose{
        QStringLiteral("diagnose"),
        QStringLiteral("Print the diagnostics of a saved LOG; run nothing."),
        QStringLiteral("LOG")};
    QCommandLineOption directory{QStringLiteral("directory"),
                                 QStringLiteral("The folder LOG's run started in."),
                                 QStringLiteral("DIR")};
    QCommandLineOption pattern{
        QStringLiteral("pattern"),
        QStringLiteral("Also read the output's lines matching REGEX (named groups file, line, "
                       "column, severity, message) as diagnostics (repeatable)."),
        QStringLiteral("REGEX")};
    // The fourth argument is a default: value() gives "auto" when --color is absent, so parse()
    // needs no isSet() test for it.
    QCommandLineOption color{QStringLiteral("color"),
                             QStringLiteral("Pass the steps' colour and other escape sequences "
                                            "through (always), take them out (never) or pass "
                                            "them only to a terminal (auto, the default)."),
                             QStringLiteral("WHEN"), QStringLiteral("auto")};

    QCommandLineOption terminal{
        QStringLiteral("terminal"),
        QStringLiteral("Run each step on a terminal of its own even without one here.")};

    // The members above are initialised before this body runs, so they can be handed over here.
    // The order in these lists is the order in which --help shows the options.
    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Carries out the active compilers of a Kestrune project (") +
            Titles::ApplicationTitle() + QStringLiteral(") without a window."));
        parser.addOptions({help, version, dryRun, list, set, failFast, only, color, terminal});
        parser.addOptions(
            {problems, annotations, junit, saveProblems, baseline, diagnose, directory, pattern});
        parser.addOptions({watch, watchIgnore, restart, matrix});
        // This only describes the argument in the usage text. Qt does not enforce it, so parse()
        // itself checks how many positional arguments there are.
        parser.addPositionalArgument(QStringLiteral("PROJECT.kst"),
                                     QStringLiteral("The project file to run."));
    }

    // Qt supplies the usage line and the option table, and HelpDetails follows, its leading line
    // break leaving a blank line between them. Its bytes are read as Latin-1, one character per
    // byte, so the text has to stay ASCII: an accented letter saved as UTF-8 would come out as two
    // wrong characters.
    QString helpText() const { return parser.helpText() + QLatin1String(HelpDetails); }
};

// Keeps the order of the command line, because the assignments are applied one after another.
// Stops at the first text without an equals sign, with the reason in error; earlier ones are then
// already appended, which does no harm as parse() drops these options.
bool readAssignments(const QStringList &texts, RunnerOptions &options, QString *error)
{
    for (const QString &text : texts) {
        // The first equals sign divides, so a value may hold more of them: "FLAGS=-DX=1" gives the
        // name FLAGS and the value "-DX=1". "OPT=" is accepted and gives an empty value.
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0) {
            *error = QStringLiteral("--set needs NAME=VALUE, not '") + text + u'\'';
            return false;
        }
        options.assignments.append({text.left(equals), text.mid(equals + 1)});
    }
    return true;
}

// Makes a path absolute and resolves "." and ".." by text alone, without following symbolic links:
// from /work/demo, "../lib/./a.kst" becomes /work/lib/a.kst. An empty path stays empty instead of
// turning into the current folder. The result depends on the current folder, so it has to be taken
// before a "cd" entry can change that.
QString absolutePath(const QString &path)
{
    return path.isEmpty() ? path : QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// Positions count from 1. Only the lower bound can be checked here, since the project is not
// loaded yet; positionBeyond() in main.cpp checks the upper one. Order and duplicates stay as
// given: "--only 3 --only 1 --only 3" leaves 3, 1, 3.
bool readPositions(const QStringList &texts, RunnerOptions &options, QString *error)
{
    for (const QString &text : texts) {
        bool ok = false;
        const int position = text.toInt(&ok);
        // toInt() clears ok for "2x", for an empty text and for a number too large for int. 0 and
        // negative numbers do convert, and the second test refuses them.
        if (!ok || position < 1) {
            *error = QStringLiteral("--only needs a compiler's position (1, 2, ...), not '") +
                     text + u'\'';
            return false;
        }
        options.only.append(position);
    }
    return true;
}

// The report options, and --diagnose, which takes the place of a project.
bool readReports(const Parser &p, const QStringList &positional, RunnerOptions &options,
                 QString *error)
{
    // The report options are read before --diagnose is looked at, because they count for a run and
    // for a saved log alike. The first refusal ends the reading, so a single message appears even
    // when several options are wrong.
    options.problems = p.parser.isSet(p.problems);
    if (p.parser.isSet(p.annotations)) {
        // The comparison is exact, so "GitHub" is refused. With a single known format a flag is
        // enough to store; a second one would need the name kept too.
        if (p.parser.value(p.annotations) != QLatin1String("github")) {
            *error = QStringLiteral("--annotations knows only 'github', not '") +
                     p.parser.value(p.annotations) + u'\'';
            return false;
        }
        options.annotations = true;
    }
    // problemOf() gives an empty text for a usable expression. Testing here refuses a bad one
    // before any step runs or any log is read, and the message quotes the expression, so that it
    // can be told from others on the same command line.
    for (const QString &expression : p.parser.values(p.pattern)) {
        const QString problem = UserPattern::problemOf(expression);
        if (!problem.isEmpty()) {
            *error = QStringLiteral("--pattern '") + expression + QStringLiteral("': ") + problem;
            return false;
        }
        options.patterns.append(expression);
    }
    // value() is empty both for an absent option and for an empty file name, so isSet() is needed
    // to tell a report nobody asked for from a missing name. When the option is repeated, the last
    // file counts.
    options.junitPath = p.parser.value(p.junit);
    if (p.parser.isSet(p.junit) && options.junitPath.isEmpty()) {
        *error = QStringLiteral("--junit needs a file name");
        return false;
    }
    options.saveProblemsPath = p.parser.value(p.saveProblems);
    options.baselinePath = p.parser.value(p.baseline);
    if ((p.parser.isSet(p.saveProblems) && options.saveProblemsPath.isEmpty()) ||
        (p.parser.isSet(p.baseline) && options.baselinePath.isEmpty())) {
        *error = QStringLiteral("--save-problems and --baseline need a file name");
        return false;
    }
    // Without --diagnose the action stays untouched, and parse() takes that as the sign to go on
    // and read a project. --directory tells where the run behind a log started, so without a log
    // it is refused rather than ignored.
    if (!p.parser.isSet(p.diagnose)) {
        if (p.parser.isSet(p.directory)) {
            *error = QStringLiteral("--directory goes with --diagnose only");
            return false;
        }
        return true;
    }
    // The log takes the project's place, so a positional argument is refused as well: "--diagnose
    // build.log demo.kst" is an error, not a run of demo.kst.
    if (p.parser.isSet(p.dryRun) || p.parser.isSet(p.list) || !positional.isEmpty()) {
        *error = QStringLiteral("--diagnose runs nothing: no project, --list or --dry-run");
        return false;
    }
    options.action = RunnerOptions::Action::Diagnose;
    options.diagnoseLog = p.parser.value(p.diagnose);
    options.directory = p.parser.value(p.directory);
    return true;
}

} // namespace

// Fixed rather than taken from argv[0], so that messages read the same whatever path or link
// started the program. main() puts it before its own messages too.
QString RunnerOptions::programName()
{
    return QStringLiteral("kestrune-run");
}

// The order of the steps is an order of precedence: a malformed command line, then --help,
// --version, the reports with --diagnose, and the project's options last. An early return leaves
// later fields at their defaults, so a caller has to look at the action before it uses the others.
// The first argument must be the program's name, as QCoreApplication::arguments() gives it,
// because Qt skips it.
RunnerOptions RunnerOptions::parse(const QStringList &arguments)
{
    Parser p;
    // Qt's parse() just reports failure, where process() would print a message and end the program
    // itself. An unknown option or a missing value fails here even beside --help, which is looked
    // at only afterwards.
    if (!p.parser.parse(arguments))
        return usageError(p.parser.errorText());
    RunnerOptions options;
    if (p.parser.isSet(p.help)) {
        options.action = Action::Help;
        options.text = p.helpText();
        return options;
    }
    if (p.parser.isSet(p.version)) {
        options.action = Action::Version;
        options.text = programName() + QStringLiteral(" (") + Titles::ApplicationTitle() +
                       QStringLiteral(")\n");
        return options;
    }
    // Without this test the last branches of this method would quietly prefer --dry-run when both
    // are given.
    if (p.parser.isSet(p.dryRun) && p.parser.isSet(p.list))
        return usageError(QStringLiteral("--dry-run and --list exclude each other"));
    const QStringList positional = p.parser.positionalArguments();
    QString reportError;
    // Has to come before the test for a project: "kestrune-run --diagnose build.log" names none
    // and would otherwise be refused. The positional arguments are passed along because --diagnose
    // allows none.
    if (!readReports(p, positional, options, &reportError))
        return usageError(reportError);
    if (options.action == Action::Diagnose)
        return options;
    if (positional.isEmpty())
        return usageError(QStringLiteral("no project file given"));
    options.watch = p.parser.isSet(p.watch);
    options.watchIgnore = p.parser.values(p.watchIgnore);
    options.restart = p.parser.isSet(p.restart);
    if (options.restart && !options.watch)
        return usageError(QStringLiteral("--restart goes with --watch only"));
    // With --watch the first positional argument is the project and the rest are paths to watch.
    // Given no such path, the project's own folder is watched: "demo/a.kst" started from /work
    // gives /work/demo. Without --watch a second argument has no meaning and is refused, so "a.kst
    // b.kst" ends in "only one project file can be run, not 2".
    if (options.watch) {
        for (const QString &path : positional.mid(1))
            options.watchPaths.append(absolutePath(path));
        if (options.watchPaths.isEmpty())
            options.watchPaths.append(
                QFileInfo(absolutePath(positional.constFirst())).absolutePath());
    } else if (positional.size() > 1)
        return usageError(QStringLiteral("only one project file can be run, not ") +
                          QString::number(positional.size()));
    QString error;
    if (!readAssignments(p.parser.values(p.set), options, &error))
        return usageError(error);
    // Absolute from the start, so that the project's folder stays the same
    // after a "cd" entry has moved the current one.
    options.projectPath = absolutePath(positional.constFirst());
    options.failFast = p.parser.isSet(p.failFast);
    options.matrix = p.parser.values(p.matrix);
    // main() sends any non-empty matrix to carryOutMatrix(), which writes a heading per pass and a
    // table at the end; these would mix with a listing or a script on standard output.
    if (!options.matrix.isEmpty() && (p.parser.isSet(p.dryRun) || p.parser.isSet(p.list)))
        return usageError(QStringLiteral("--matrix goes with a run only, not --list or --dry-run"));
    // as_const keeps the loop from detaching the list. Whether a variable of that name exists
    // shows only once the project is loaded, in MatrixRun::passes().
    for (const QString &name : std::as_const(options.matrix)) {
        if (name.isEmpty())
            return usageError(QStringLiteral("--matrix needs a variable's name"));
    }
    if (!readPositions(p.parser.values(p.only), options, &error))
        return usageError(error);
    const QString color = p.parser.value(p.color);
    // Case counts, so "Always" is refused. "auto" passes through all the branches and leaves the
    // field at its default; main() then decides by whether standard output is a terminal.
    if (color == QLatin1String("always"))
        options.color = RunnerOptions::Color::Always;
    else if (color == QLatin1String("never"))
        options.color = RunnerOptions::Color::Never;
    else if (color != QLatin1String("auto"))
        return usageError(QStringLiteral("--color takes auto, always or never, not '") + color +
                          u'\'');
    options.terminal = p.parser.isSet(p.terminal);
    // Set only now, because the test after readReports() relies on the action having been changed
    // by --diagnose alone. Without either flag it stays at its default.
    if (p.parser.isSet(p.dryRun))
        options.action = Action::DryRun;
    else if (p.parser.isSet(p.list))
        options.action = Action::List;
    return options;
}
