#pragma once

#include <QString>
#include <QStringList>

// The command that opens a file at a line in the user's editor, kept in the
// preferences ("editor/command"). It is a command line in sh quoting with the
// placeholders {file}, {line} and {column}; it is split into its arguments
// first and the placeholders are replaced inside each argument afterwards,
// so a file name with blanks or quotes stays one argument. It is started
// directly, never through a shell.
namespace EditorCommand {

// The settings key.
QString settingsKey();

// The first installed of a few known editors, with its way of naming a line;
// "xdg-open {file}" when none is installed (it cannot go to a line).
QString defaultCommand();

// The stored command, or defaultCommand() when none is stored.
QString current();
// Stores command; an empty or blank one removes the setting (the default
// applies again).
void store(const QString &command);

// The program and its arguments for opening file at line and column (a line
// or column of 0 becomes 1). Empty when command holds no program.
QStringList arguments(const QString &command, const QString &file, int line, int column);

} // namespace EditorCommand
