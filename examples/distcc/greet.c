/* One of the distcc example's jobs. It compiles with a warning on purpose:
   the diagnostic comes back from the host that compiled it and names this
   file, so that the problems list leads here. */
#include "greet.h"

#include <stdio.h>

void greet(char *text, size_t size, const char *who)
{
    int unused_length = 0;
    snprintf(text, size, "Hello, %s, from compiles spread by distcc!", who);
}
