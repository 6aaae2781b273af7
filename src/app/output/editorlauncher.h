#pragma once

#include <QString>

// Opens files in the user's editor with the command of the preferences.
namespace EditorLauncher {

// Starts the editor on file at line and column, detached and without a
// shell. When it cannot be started (no such program, not executable, ...)
// a message box names the command and the reason; false then.
bool open(const QString &file, int line, int column);

} // namespace EditorLauncher
