#pragma once

#include <sys/types.h>

// Whether anything of a process group is still running. A member that has
// ended but is not reaped yet (an orphan waiting for init) counts as gone:
// it can do nothing more. Reads /proc; where that is missing, any member
// counts, zombie or not.
namespace GroupProbe {

bool hasLiveMember(pid_t group);

} // namespace GroupProbe
