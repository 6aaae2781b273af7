#pragma once

#include <QString>
#include <QStringList>

// The projects opened or saved last, newest first, kept in the user's
// preferences ("recent/projects"). At most Capacity entries, each a full
// path, none twice.
class RecentProjects
{
public:
    static constexpr int Capacity = 8;

    static QStringList list();
    // Puts the path first, dropping an older entry of the same path and the
    // oldest one beyond Capacity.
    static void add(const QString &path);
    static void remove(const QString &path);
};
