#pragma once

#include <QString>
#include <QStringList>

// What a step's command line says about the folders of a CMake run: the
// source folder CMake was given (its messages name files of it) and, for
// "cmake --build DIR", the build folder the build tool runs in (the names
// make and ninja print there are relative to it).
struct CMakeInvocation
{
    QString sourceDirectory; // empty: not a cmake command line, or unknown
    QString buildDirectory;  // empty: not "cmake --build"

    // Reads commandLine (the banner's text: the arguments joined by blanks,
    // quotes as a shell reads them) of a step that runs in directory. A
    // build folder's source folder is read from its CMakeCache.txt.
    static CMakeInvocation of(const QString &commandLine, const QString &directory);

    // The words of commandLine, split at blanks outside quotes.
    static QStringList words(const QString &commandLine);
    // CMAKE_HOME_DIRECTORY of buildDirectory's cache, or empty.
    static QString cachedSource(const QString &buildDirectory);
};
