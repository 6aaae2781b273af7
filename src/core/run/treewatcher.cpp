#include "core/run/treewatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t Events = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                            IN_ATTRIB | IN_DELETE_SELF | IN_ONLYDIR;

QString watchLimit()
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
    const QByteArray value =
        limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed() : QByteArray("?");
    return QStringLiteral("the system's limit of watched folders is reached "
                          "(fs.inotify.max_user_watches = ") +
           QString::fromLatin1(value) + u')';
}

} // namespace

TreeWatcher::TreeWatcher(QObject *parent)
    : QObject(parent)
    , m_quiet(new QTimer(this))
{
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, this, [this] {
        const QString path = m_firstChange;
        m_firstChange.clear();
        Q_EMIT settled(path);
    });
}

TreeWatcher::~TreeWatcher()
{
    if (m_notifier)
        m_notifier->setEnabled(false);
}

TreeWatcher::Started TreeWatcher::watch(const QStringList &roots, const QStringList &ignore)
{
    Started started;
    if (!m_inotify.isValid()) {
        m_inotify.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        if (!m_inotify.isValid()) {
            started.error = QString::fromLocal8Bit(std::strerror(errno));
            return started;
        }
        m_notifier = new QSocketNotifier(m_inotify.get(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TreeWatcher::onReadable);
    }
    for (const QString &pattern : ignore)
        m_ignore.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(
            pattern, QRegularExpression::UnanchoredWildcardConversion)));
    started.ok = true;
    for (const QString &root : roots) {
        const QFileInfo info(root);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        m_roots.append(folder);
        if (!addTree(folder, started)) {
            started.ok = false;
            break;
        }
    }
    return started;
}

// Walks the folders with readdir: 10,000 folders take a small part of a
// second, and nothing but folders is looked at twice.
bool TreeWatcher::addTree(const QString &folder, Started &started)
{
    const QByteArray encoded = QFile::encodeName(folder);
    const int wd = ::inotify_add_watch(m_inotify.get(), encoded.constData(), Events);
    if (wd < 0) {
        if (errno == ENOSPC) {
            started.error = watchLimit();
            return false;
        }
        started.error =
            folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return errno == ENOENT || errno == EACCES; // a folder gone or closed: go on
    }
    m_folders.insert(wd, folder);
    ++started.folders;
    noteFound(folder);
    DIR *dir = ::opendir(encoded.constData());
    if (!dir)
        return true;
    bool ok = true;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue; // hidden ones, "." and ".."
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) {
            if (m_restartRuns)
                noteFound(folder + u'/' + QFile::decodeName(entry->d_name));
            continue;
        }
        const QString name = QFile::decodeName(entry->d_name);
        const QString path = folder + u'/' + name;
        // Some file systems do not tell the kind in the entry.
        if (entry->d_type == DT_UNKNOWN && !QFileInfo(path).isDir()) {
            noteFound(path);
            continue;
        }
        if (!ignored(path, name) && !(ok = addTree(path, started)))
            break;
    }
    ::closedir(dir);
    return ok;
}

bool TreeWatcher::ignored(const QString &path, const QString &name) const
{
    if (name.startsWith(u'.'))
        return true;
    for (const QRegularExpression &pattern : m_ignore) {
        if (pattern.match(name).hasMatch())
            return true;
        for (const QString &root : m_roots) {
            if (path.startsWith(root + u'/') && pattern.match(path.mid(root.size() + 1)).hasMatch())
                return true;
        }
    }
    return false;
}

// Only with setRestartRuns: a file or folder seen by a walk. One that
// turns up during a run (in a folder the run made) is the run's own.
void TreeWatcher::noteFound(const QString &path)
{
    if (!m_restartRuns)
        return;
    m_existing.insert(path);
    if (m_paused)
        m_products.insert(path);
}

void TreeWatcher::setPaused(bool paused)
{
    // The run's last writes may still wait in the queue behind the news of
    // its end: they are taken in as the run's, not as the start of the next.
    if (!paused && m_paused && m_inotify.isValid())
        onReadable();
    m_paused = paused;
    if (paused) {
        m_quiet->stop();
        m_firstChange.clear();
        m_restartPath.clear();
    } else if (!m_restartPath.isEmpty()) {
        // The quiet time counts from the last change the run did not make,
        // also while the run was being stopped.
        m_firstChange = m_restartPath;
        m_restartPath.clear();
        m_quiet->start(int(qMax<qint64>(0, m_quietMs - m_lastRunChange.elapsed())));
    }
}

void TreeWatcher::onReadable()
{
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_inotify.get(), buffer, sizeof buffer);
        if (n <= 0)
            return; // EAGAIN: all read
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            const QString folder = m_folders.value(event->wd);
            if (event->mask & IN_IGNORED) {
                m_folders.remove(event->wd);
                continue;
            }
            if (folder.isEmpty() || event->len == 0)
                continue;
            const QString name = QFile::decodeName(event->name);
            const QString path = folder + u'/' + name;
            if (ignored(path, name))
                continue;
            if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && (event->mask & IN_ISDIR)) {
                Started more;
                addTree(path, more);
            }
            noteChange(path, event->mask);
        }
    }
}

void TreeWatcher::noteChange(const QString &path, quint32 mask)
{
    if (m_restartRuns && noteRunChange(path, mask))
        return;
    if (m_paused)
        return;
    if (m_firstChange.isEmpty())
        m_firstChange = path;
    m_quiet->start(m_quietMs);
}

// Keeps the files that exist and the runs' products up to date; true when
// the change came during a run and is dealt with.
bool TreeWatcher::noteRunChange(const QString &path, quint32 mask)
{
    const bool existed = m_existing.contains(path);
    const bool own = !existed || m_products.contains(path);
    // A file that is gone needs no place among the products: made again,
    // it did not exist when its run started. So both sets keep no more
    // than the files that are there.
    const bool gone = mask & (IN_DELETE | IN_MOVED_FROM);
    if (gone) {
        m_existing.remove(path);
        m_products.remove(path);
    } else {
        m_existing.insert(path);
    }
    if (!m_paused) {
        m_products.remove(path); // changed by someone else: a source
        return false;
    }
    if (!gone)
        m_products.insert(path);
    if (own)
        return true;
    m_lastRunChange.start();
    if (m_restartPath.isEmpty()) {
        m_restartPath = path;
        Q_EMIT restartWanted(path);
    }
    return true;
}
