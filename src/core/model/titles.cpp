/*
 * Composes the program's title from its name and version numbers, and a document's title from its
 * path.
 */
#include "core/model/titles.h"

#include "kestrune_version.h"

QString Titles::PlainTitle()
{
    return QStringLiteral("Kestrune");
}

QString Titles::ApplicationTitleFor(int major, int minor, int revision)
{
    // Each arg fills the lowest marker left, so 1, 2 and 3 give "Kestrune 1.2.3".
    return QStringLiteral("%1 %2.%3.%4").arg(PlainTitle()).arg(major).arg(minor).arg(revision);
}

QString Titles::ApplicationTitle()
{
    return ApplicationTitleFor(KESTRUNE_VERSION_MAJOR, KESTRUNE_VERSION_MINOR,
                               KESTRUNE_VERSION_PATCH);
}

QString Titles::FileTitleOf(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("New File");
    // The folder separator on POSIX is the slash.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path that ends in a slash gives an empty title.
    return slash < 0 ? path : path.mid(slash + 1);
}
