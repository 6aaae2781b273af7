#pragma once

#include <QSettings>

#include <memory>

// The user's preferences: an INI file "kestrune.ini" in the folder
// "Kestrune" of the user's config folder. Tests move it with
// QSettings::setPath for the INI format and the user scope.
namespace UserSettings {

std::unique_ptr<QSettings> open();

} // namespace UserSettings
