#pragma once

#include <QSettings>

#include <memory>

// The user's preferences, shared with the run's settings:
// ~/.config/Kestrune/Kestrune.conf. Tests move it with QSettings::setPath
// for the native format and the user scope.
namespace UserSettings {

std::unique_ptr<QSettings> open();

} // namespace UserSettings
