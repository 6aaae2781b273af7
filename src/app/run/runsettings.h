#pragma once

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

} // namespace RunSettings
