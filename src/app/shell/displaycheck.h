#pragma once

#include "app/shell/commandline.h"

#include <optional>

// The answer of `kestrune` started where no window can be shown: one line
// on stderr and exit code 2, instead of the toolkit's abort when it finds
// no display. Nothing when a display (or a platform named by
// QT_QPA_PLATFORM or -platform) is there. Asked before the QApplication is
// made.
std::optional<CommandLineAnswer> missingDisplayAnswer(int argc, const char *const argv[]);
