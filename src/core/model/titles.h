#pragma once

#include <QString>

// The program's and the document's titles.
class Titles
{
public:
    // "Kestrune" and the version as major.minor.revision, built anew at every call.
    static QString ApplicationTitle();
    static QString ApplicationTitleFor(int major, int minor, int revision);
    // The product name alone: the title of a message box given none of its own.
    static QString PlainTitle();
    // The document title of a path: its last component, or "New File" when empty.
    static QString FileTitleOf(const QString &path);
};
