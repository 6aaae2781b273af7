/*
 * Builds a new QSettings over the user's INI file at each call; the caller owns it.
 */
#include "usersettings.h"

namespace UserSettings {

std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Kestrune"), QStringLiteral("kestrune"));
}

} // namespace UserSettings
