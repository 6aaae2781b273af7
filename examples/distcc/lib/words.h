#ifndef WORDS_H
#define WORDS_H

/* The number of words (runs of characters other than blanks) in `text`. */
int count_words(const char *text);

#endif
