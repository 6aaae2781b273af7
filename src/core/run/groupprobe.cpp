#include "core/run/groupprobe.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

namespace GroupProbe {

namespace {

// Reads the state and the process group from /proc/PID/stat; false when
// the process has gone meanwhile.
bool readStat(const char *pid, char *state, long *group)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    FILE *file = std::fopen(path, "re");
    if (!file)
        return false;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // The command name in parentheses may hold blanks and parentheses: the
    // fields after it start behind the last ')'.
    const char *end = read ? std::strrchr(line, ')') : nullptr;
    return end && std::sscanf(end + 1, " %c %*d %ld", state, group) == 2;
}

bool anyMemberSignalable(pid_t group)
{
    return ::kill(-group, 0) == 0 || errno == EPERM;
}

} // namespace

bool hasLiveMember(pid_t group)
{
    if (!anyMemberSignalable(group))
        return false;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return true;
    bool live = false;
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        char state = 0;
        long memberGroup = 0;
        if (readStat(entry->d_name, &state, &memberGroup) && memberGroup == group && state != 'Z' &&
            state != 'X') {
            live = true;
            break;
        }
    }
    ::closedir(proc);
    return live;
}

} // namespace GroupProbe
