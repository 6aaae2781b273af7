/* The program that the distcc example builds: main.c, greet.c and
   lib/words.c are compiled as three jobs, each sent to a host of
   DISTCC_HOSTS, and linked here. */
#include "greet.h"
#include "lib/words.h"

#include <stdio.h>

int main(int argc, char **argv)
{
    const char *who = argc > 1 ? argv[1] : "nobody";
    char text[256];
    greet(text, sizeof text, who);
    printf("%s (%d words)\n", text, count_words(text));
    return 0;
}
