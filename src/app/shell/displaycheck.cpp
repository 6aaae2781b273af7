/*
 * Looks for a sign of a window system in the environment and the arguments, and answers with an
 * error text if there is none.
 */
#include "app/shell/displaycheck.h"

#include <cstdlib>
#include <cstring>

namespace {

// A variable that is set but empty counts as not set.
bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

// `-platform NAME` or `--platform NAME` picks the window system itself.
bool namesPlatform(int argc, const char *const argv[])
{
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], "-platform") == 0 || std::strcmp(argv[n], "--platform") == 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<CommandLineAnswer> missingDisplayAnswer(int argc, const char *const argv[])
{
    // Only the presence of a setting is tested; no connection to the display is tried.
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM") ||
        namesPlatform(argc, argv))
        return std::nullopt;
    return CommandLineAnswer{"kestrune: no display found: set DISPLAY, or use kestrune-run "
                             "to run a project without a window\n",
                             2, true};
}
