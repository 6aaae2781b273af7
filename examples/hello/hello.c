/* The program that the hello example compiles and runs. */
#include <stdio.h>

int main(int argc, char **argv)
{
    const char *who = argc > 1 ? argv[1] : "nobody";
#ifdef __OPTIMIZE__
    const char *build = "an optimised build";
#else
    const char *build = "a build without optimisation";
#endif
    printf("Hello, %s! This is %s.\n", who, build);
    return 0;
}
