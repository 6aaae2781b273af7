/*
 * Reads and writes the run's preferences, opening a short-lived QSettings object per call so that
 * no state is kept here between calls. The keys are shared by the matching getter and setter, and
 * a missing key reads as off or as an empty list.
 */
#include "app/run/runsettings.h"

#include <QSettings>

namespace RunSettings {

namespace {

// Changing one of these strings makes the choices stored under the old key read as unset.
const char *const StopAtFirstFailureKey = "run/stopAtFirstFailure";
const char *const StepsOnTerminalKey = "run/stepsOnTerminal";
const char *const RestartOnChangeKey = "run/restartOnChange";
const char *const WatchIgnoreKey = "run/watchIgnore";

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
    // The temporary lives until the end of the statement, long enough for toBool() to copy the
    // result out.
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

bool restartOnChange()
{
    return Store().value(QLatin1String(RestartOnChangeKey), false).toBool();
}

void setRestartOnChange(bool on)
{
    Store().setValue(QLatin1String(RestartOnChangeKey), on);
}

QStringList watchIgnore()
{
    return Store().value(QLatin1String(WatchIgnoreKey)).toStringList();
}

void setWatchIgnore(const QStringList &patterns)
{
    Store store;
    // An empty list is stored as no key at all, which watchIgnore() reads back as an empty list.
    if (patterns.isEmpty())
        store.remove(QLatin1String(WatchIgnoreKey));
    else
        store.setValue(QLatin1String(WatchIgnoreKey), patterns);
}

} // namespace RunSettings
