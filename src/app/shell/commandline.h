#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct CommandLineAnswer
{
    QByteArray text;
    int exitCode = 0;
    bool toStderr = false;
};

// The answer to `kestrune --help` or `kestrune --version`, or nothing when
// the program should start normally (any other first argument is the
// project file to open; "--" ends the options).
std::optional<CommandLineAnswer> guiCommandLineAnswer(int argc, const char *const argv[]);

// The project file named on the command line, made absolute against the
// current folder now: a "cd" entry of a run moves the current folder, and a
// relative name would then save into another file.
QString projectFileArgument(const QString &argument);
