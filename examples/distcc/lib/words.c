/* The distcc example's job in a subfolder. Its unused helper gives a
   warning on purpose, which names this file by its place below the
   example's folder. */
#include "words.h"

static int is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

static int is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int count_words(const char *text)
{
    int words = 0;
    int in_word = 0;
    for (; *text; ++text) {
        if (is_blank(*text)) {
            in_word = 0;
        } else if (!in_word) {
            in_word = 1;
            ++words;
        }
    }
    return words;
}
