#pragma once

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include "core/run/uniquefd.h"

class QSocketNotifier;
class QTimer;

// Watches folders and everything below them for changed, new, deleted and
// moved files, and says so once the changes have settled (no further change
// for the quiet time), so that a burst of saves gives one notice. Hidden
// files and folders (names starting with ".", such as .git) and names that
// match one of the ignore patterns are not watched. The system tells of
// changes (inotify): nothing is polled, so watching costs nothing while
// nothing changes.
class TreeWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultQuietMs = 200;

    explicit TreeWatcher(QObject *parent = nullptr);
    ~TreeWatcher() override;

    struct Started
    {
        bool ok = false;
        QString error; // why watching failed, naming the system's limit where it was reached
        int folders = 0;
    };

    // Watches `roots` (folders, or files whose folder is watched) with
    // `ignore` as shell patterns (*, ?, [..]) matched against names and
    // against paths below a root. On failure what could be watched still is.
    Started watch(const QStringList &roots, const QStringList &ignore);
    void setQuietMs(int ms) { m_quietMs = ms; }

    // While paused, changes are taken in and dropped: a run's own products
    // must not start the next run.
    void setPaused(bool paused);

Q_SIGNALS:
    // Changes have settled; `path` is the first file that changed.
    void settled(const QString &path);

private:
    bool addTree(const QString &folder, Started &started);
    bool ignored(const QString &path, const QString &name) const;
    void onReadable();
    void noteChange(const QString &path);

    UniqueFd m_inotify;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_quiet;
    int m_quietMs = DefaultQuietMs;
    bool m_paused = false;
    QString m_firstChange;
    QHash<int, QString> m_folders; // watch descriptor → folder
    QStringList m_roots;
    QList<QRegularExpression> m_ignore;
};
