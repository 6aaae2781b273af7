#pragma once

#include <QByteArray>

#include <optional>

struct CommandLineAnswer
{
    QByteArray text;
    int exitCode = 0;
    bool toStderr = false;
};

// The answer to `kestrune --help` or `kestrune --version`, or nothing when
// the program should start normally (any other first argument is the
// project file to open).
std::optional<CommandLineAnswer> guiCommandLineAnswer(int argc, const char *const argv[]);
