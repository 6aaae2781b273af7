/*
 * Decides from the command line whether the program only prints a text and ends, and makes the
 * project's path absolute. The answer is returned as data, so printing it and exiting are left to
 * the caller.
 */
#include "app/shell/commandline.h"

#include "core/model/titles.h"

#include <QDir>

#include <cstring>

std::optional<CommandLineAnswer> guiCommandLineAnswer(int argc, const char *const argv[])
{
    if (argc < 2)
        return std::nullopt;
    // Only the first argument counts: "a.kst --help" starts normally, and so does "-- --help",
    // because "--" matches neither option.
    const char *first = argv[1];
    if (std::strcmp(first, "--version") == 0 || std::strcmp(first, "-v") == 0)
        return CommandLineAnswer{modMain::ApplicationTitle().toUtf8() + '\n', 0, false};
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        const QByteArray usage =
            "Usage: kestrune [--] [PROJECT.kst]\n"
            "\n"
            "Kestrune runs a chain of command-line compilers kept in a project file.\n"
            "PROJECT.kst   the project to open at start-up (further arguments are ignored)\n"
            "--help        show this text and exit\n"
            "--version     show the version and exit\n"
            "--            end of the options: a PROJECT.kst named -v or --help follows\n"
            "\n"
            "Besides the project's variables, ${PROJECT_DIR}, ${PROJECT_FILE}, ${PROJECT_NAME}\n"
            "and ${env:NAME} name the project file's folder, path and name and the\n"
            "environment variable NAME.\n"
            "\n"
            "To run a project without a window, use kestrune-run.\n";
        return CommandLineAnswer{usage, 0, false};
    }
    return std::nullopt;
}

QString projectFileArgument(const QString &argument)
{
    // Without this, an empty name would resolve to the current folder itself.
    if (argument.isEmpty())
        return argument;
    // In /home/u/p the argument "../q/a.kst" becomes "/home/u/q/a.kst"; an absolute path is only
    // tidied.
    return QDir::cleanPath(QDir::current().absoluteFilePath(argument));
}
