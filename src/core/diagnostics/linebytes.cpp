/*
 * Searches raw bytes for a colon with a digit after it, jumping from colon to colon with memchr.
 */
#include "core/diagnostics/linebytes.h"

#include <cstring>

namespace LineBytes {

bool hasColonDigit(QByteArrayView line)
{
    const char *p = line.data();
    const char *end = p + line.size();
    while (p < end) {
        const auto *colon = static_cast<const char *>(std::memchr(p, ':', size_t(end - p)));
        // A colon in last place has no next byte, so this check must precede colon[1].
        if (!colon || colon + 1 >= end)
            return false;
        if (colon[1] >= '0' && colon[1] <= '9')
            return true;
        p = colon + 1;
    }
    return false;
}

} // namespace LineBytes
