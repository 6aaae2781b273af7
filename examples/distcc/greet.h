#ifndef GREET_H
#define GREET_H

#include <stddef.h>

/* Writes the greeting for `who` into `text` (at most `size` bytes). */
void greet(char *text, size_t size, const char *who);

#endif
