#include "app/run/runsettings.h"

#include <QSettings>

namespace RunSettings {

namespace {

const char *const StopAtFirstFailureKey = "run/stopAtFirstFailure";
const char *const StepsOnTerminalKey = "run/stepsOnTerminal";

// The user's own file, ~/.config/Kestrune/Kestrune.conf on Linux.
struct Store : QSettings
{
    Store()
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrune"),
                    QStringLiteral("Kestrune"))
    {}
};

} // namespace

bool stopAtFirstFailure()
{
    return Store().value(QLatin1String(StopAtFirstFailureKey), false).toBool();
}

void setStopAtFirstFailure(bool on)
{
    Store().setValue(QLatin1String(StopAtFirstFailureKey), on);
}

bool stepsOnTerminal()
{
    return Store().value(QLatin1String(StepsOnTerminalKey), false).toBool();
}

void setStepsOnTerminal(bool on)
{
    Store().setValue(QLatin1String(StepsOnTerminalKey), on);
}

} // namespace RunSettings
