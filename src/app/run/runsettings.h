#pragma once

// The run's preferences, kept with QSettings in the user's config folder
// (tests point QSettings at a folder of their own).
namespace RunSettings {

// Off unless the user has turned it on.
bool stopAtFirstFailure();
void setStopAtFirstFailure(bool on);

} // namespace RunSettings
