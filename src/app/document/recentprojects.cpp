/*
 * Keeps the recent paths as one settings value. Both changes read the whole list through list(),
 * which also tidies it, edit that copy and write it back with store().
 */
#include "app/document/recentprojects.h"

#include "app/common/usersettings.h"

#include <QSettings>

namespace {

const QString Key = QStringLiteral("recent/projects");

void store(const QStringList &paths)
{
    std::unique_ptr<QSettings> settings = UserSettings::open();
    settings->setValue(Key, paths);
}

} // namespace

QStringList RecentProjects::list()
{
    std::unique_ptr<QSettings> settings = UserSettings::open();
    QStringList paths;
    // Whatever another version left there, only non-empty texts count.
    for (const QString &path : settings->value(Key).toStringList()) {
        // The first of two equal paths stays, which keeps the newest position: A, an empty text,
        // A, B is read as A, B.
        if (!path.isEmpty() && !paths.contains(path) && paths.size() < Capacity)
            paths.append(path);
    }
    return paths;
}

void RecentProjects::add(const QString &path)
{
    if (path.isEmpty())
        return;
    QStringList paths = list();
    // Removing before prepending moves a known path to the front: adding C to A, B, C gives C, A,
    // B.
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > Capacity)
        paths.removeLast();
    store(paths);
}

void RecentProjects::remove(const QString &path)
{
    QStringList paths = list();
    if (paths.removeAll(path) > 0)
        store(paths);
}
