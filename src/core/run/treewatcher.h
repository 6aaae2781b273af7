#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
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

    // While paused (a run is under way), changes are taken in and dropped:
    // a run's own products must not start the next run. Once paused is
    // turned off after a restartWanted(), settled() follows when the quiet
    // time since the last change the run did not make has passed.
    void setPaused(bool paused);

    // Whether a change during a run that the run did not make asks for the
    // run to start again (restartWanted). Which process made a change cannot
    // be told, so a change during a run counts as the run's own when the
    // file did not exist when the run started (the run created it) or when
    // it changed during an earlier run of this watcher (a product the runs
    // rewrite); a change while no run is under way makes the file a source
    // again. Every restart thus marks its file as a product: a run that
    // rewrites its files restarts at most once per file and never loops.
    // Call before watch(): it takes note of the files that exist.
    void setRestartRuns(bool on) { m_restartRuns = on; }

Q_SIGNALS:
    // Changes have settled; `path` is the first file that changed.
    void settled(const QString &path);
    // While paused with setRestartRuns on: `path` changed, and the run did
    // not make the change. Emitted once per pause.
    void restartWanted(const QString &path);

private:
    bool addTree(const QString &folder, Started &started);
    bool ignored(const QString &path, const QString &name) const;
    void onReadable();
    void noteChange(const QString &path, quint32 mask);
    bool noteRunChange(const QString &path, quint32 mask);
    void noteFound(const QString &path);

    UniqueFd m_inotify;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_quiet;
    int m_quietMs = DefaultQuietMs;
    bool m_paused = false;
    bool m_restartRuns = false;
    QString m_firstChange;
    QString m_restartPath;         // what asked for a restart in this pause
    QElapsedTimer m_lastRunChange; // the last change since then not the run's own
    QSet<QString> m_existing;      // with setRestartRuns: the files and folders there now
    QSet<QString>
        m_products; // ... and those changed during runs since they last changed outside one
    QHash<int, QString> m_folders; // watch descriptor → folder
    QStringList m_roots;
    QList<QRegularExpression> m_ignore;
};
