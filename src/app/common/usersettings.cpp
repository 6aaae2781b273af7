/*
 * Gives each caller its own settings object, which writes pending changes when it is destroyed.
 */
#include "app/common/usersettings.h"

namespace UserSettings {

std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Kestrune"), QStringLiteral("Kestrune"));
}

} // namespace UserSettings
