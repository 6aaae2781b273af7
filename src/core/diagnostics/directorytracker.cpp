#include "core/diagnostics/directorytracker.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Names compilers give to text that is no file.
bool namesNoFile(const QString &file)
{
    return file.isEmpty() || (file.startsWith(u'<') && file.endsWith(u'>'));
}

// A name without "." or ".." parts, no doubled or trailing "/" needs no
// cleaning once joined to a clean folder: the common case is kept cheap.
bool plainName(const QString &file)
{
    if (file.startsWith(u'.') || file.endsWith(u'/'))
        return false;
    // One pass for "//" and "/.": every diagnostic's name is joined.
    const QChar *p = file.constData();
    const QChar *end = p + file.size();
    for (; p + 1 < end; ++p) {
        if (*p == u'/' && (p[1] == u'/' || p[1] == u'.'))
            return false;
    }
    return true;
}

QString joined(const QString &directory, const QString &file)
{
    if (plainName(file) && !directory.isEmpty())
        return directory.endsWith(u'/') ? QString(directory + file)
                                        : QString(directory + u'/' + file);
    return QDir::cleanPath(directory + u'/' + file);
}

// POSIX paths: QDir::isAbsolutePath builds a file entry for the question.
bool isAbsolute(const QString &path)
{
    return path.startsWith(u'/');
}

} // namespace

void DirectoryTracker::reset(const QString &directory)
{
    m_step = QDir::cleanPath(directory);
    m_entered.clear();
    m_resolved.clear();
    m_baseNames.clear();
}

void DirectoryTracker::enter(int level, const QString &directory)
{
    m_entered.append({level, absolute(directory)});
    m_resolved.clear();
}

void DirectoryTracker::leave(int level, const QString &directory)
{
    const QString folder = absolute(directory);
    for (qsizetype i = m_entered.size() - 1; i >= 0; --i) {
        if (m_entered.at(i).level == level && m_entered.at(i).directory == folder) {
            m_entered.removeAt(i);
            m_resolved.clear();
            return;
        }
    }
}

QString DirectoryTracker::makeDirectory(int level) const
{
    for (qsizetype i = m_entered.size() - 1; i >= 0; --i) {
        if (m_entered.at(i).level == level)
            return m_entered.at(i).directory;
    }
    // A sub-make that announced nothing works where its parent does.
    for (qsizetype i = m_entered.size() - 1; i >= 0; --i) {
        if (m_entered.at(i).level < level)
            return m_entered.at(i).directory;
    }
    return m_step;
}

DirectoryTracker::Resolved DirectoryTracker::resolve(const QString &file, int makeLevel)
{
    if (namesNoFile(file))
        return {};
    if (makeLevel >= 0) {
        const QString path =
            isAbsolute(file) ? QDir::cleanPath(file) : joined(makeDirectory(makeLevel), file);
        return {path, -1, {}};
    }
    // Without entered folders there is no choice to make, and joining is
    // cheaper than remembering.
    if (m_entered.isEmpty() || isAbsolute(file))
        return resolveRelative(file);
    const auto known = m_resolved.constFind(file);
    if (known != m_resolved.constEnd())
        return known.value();
    const Resolved resolved = resolveRelative(file);
    m_resolved.insert(file, resolved);
    return resolved;
}

DirectoryTracker::Resolved DirectoryTracker::resolveRelative(const QString &file)
{
    if (isAbsolute(file))
        return {QDir::cleanPath(file), -1, {}};
    const QString inStep = joined(m_step, file);
    if (m_entered.isEmpty())
        return {inStep, -1, {}};
    for (qsizetype i = m_entered.size() - 1; i >= 0; --i) {
        const QString path = joined(m_entered.at(i).directory, file);
        if (exists(path))
            return {path, 1, {}};
    }
    if (exists(inStep))
        return {inStep, 1, {}};
    return {joined(m_entered.constLast().directory, file), 0, {}};
}

DirectoryTracker::Resolved DirectoryTracker::findBaseName(const QString &file,
                                                          const Resolved &resolved,
                                                          const QString &preferNextTo)
{
    if (resolved.path.isEmpty() || resolved.state == 1 || file.contains(u'/'))
        return resolved;
    const auto known = m_baseNames.constFind(file);
    if (known != m_baseNames.constEnd())
        return known.value();
    Resolved found = resolved;
    if (found.state < 0)
        found.state = exists(found.path) ? 1 : 0;
    if (found.state == 0) {
        auto below = m_filesBelow.find(m_step);
        if (below == m_filesBelow.end())
            below = m_filesBelow.insert(m_step, filesBelow(m_step));
        const QStringList paths = below->value(file);
        if (!paths.isEmpty()) {
            const QString preferFolder = preferNextTo.left(preferNextTo.lastIndexOf(u'/'));
            qsizetype chosen = 0;
            for (qsizetype i = 0; i < paths.size() && !preferFolder.isEmpty(); ++i) {
                if (QFileInfo(paths.at(i)).path() == preferFolder) {
                    chosen = i;
                    break;
                }
            }
            found.path = paths.at(chosen);
            found.state = 1;
            found.candidates = paths;
            found.candidates.removeAt(chosen);
        }
    }
    // A build names few files, but a flood of made-up names must not grow
    // the table without end.
    if (m_baseNames.size() >= 4096)
        m_baseNames.clear();
    m_baseNames.insert(file, found);
    return found;
}

// The files below folder by base name: a breadth-first walk that leaves out
// hidden folders and stops at SearchDepth levels or SearchEntries entries.
QHash<QString, QStringList> DirectoryTracker::filesBelow(const QString &folder)
{
    QHash<QString, QStringList> files;
    QStringList level{folder};
    int entries = 0;
    for (int depth = 0; depth <= SearchDepth && !level.isEmpty(); ++depth) {
        QStringList next;
        for (const QString &directory : std::as_const(level)) {
            const QFileInfoList list = QDir(directory).entryInfoList(
                QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
            for (const QFileInfo &info : list) {
                if (++entries > SearchEntries)
                    return files;
                if (info.isDir())
                    next.append(info.filePath());
                else
                    files[info.fileName()].append(QDir::cleanPath(info.filePath()));
            }
        }
        level = std::move(next);
    }
    return files;
}

bool DirectoryTracker::exists(const QString &path) const
{
    return QFileInfo(path).isFile();
}

QString DirectoryTracker::absolute(const QString &directory) const
{
    return isAbsolute(directory) ? QDir::cleanPath(directory) : joined(m_step, directory);
}
