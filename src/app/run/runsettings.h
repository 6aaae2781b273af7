#pragma once

#include <QStringList>

// The run's preferences, kept with QSettings in the user's config folder
// (tests point QSettings at a folder of their own).
namespace RunSettings {

// Off unless the user has turned it on.
bool stopAtFirstFailure();
void setStopAtFirstFailure(bool on);

// Whether each step of a run from the window gets a terminal of its own
// (colours, prompts that can be answered); off unless turned on.
bool stepsOnTerminal();
void setStepsOnTerminal(bool on);

// Whether Run on change stops a run when a file changes during it that the
// run did not write, and starts it again; off unless turned on.
bool restartOnChange();
void setRestartOnChange(bool on);

// The shell patterns (*, ?, [..]) of the files and folders that Run on
// change leaves out, as kestrune-run's --watch-ignore; none at first.
QStringList watchIgnore();
void setWatchIgnore(const QStringList &patterns);

} // namespace RunSettings
