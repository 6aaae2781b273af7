#include "core/run/uniquefd.h"

#include <unistd.h>

void UniqueFd::reset(int fd)
{
    const int old = std::exchange(m_fd, fd);
    // close() is not retried on EINTR: on Linux the descriptor is gone anyway,
    // and a retry could close a descriptor that another open reused.
    if (old >= 0)
        ::close(old);
}
