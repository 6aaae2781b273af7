#include "directorytracker.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Names compilers give to text that is no file.
bool namesNoFile(const QString &file)
{
    return file.isEmpty() || (file.startsWith(u'<') && file.endsWith(u'>'));
}

QString joined(const QString &directory, const QString &file)
{
    return QDir::cleanPath(directory + u'/' + file);
}

} // namespace

void DirectoryTracker::reset(const QString &directory)
{
    m_step = QDir::cleanPath(directory);
    m_entered.clear();
    m_exists.clear();
}

void DirectoryTracker::enter(int level, const QString &directory)
{
    m_entered.append({level, absolute(directory)});
}

void DirectoryTracker::leave(int level, const QString &directory)
{
    const QString folder = absolute(directory);
    for (qsizetype i = m_entered.size() - 1; i >= 0; --i) {
        if (m_entered.at(i).level == level && m_entered.at(i).directory == folder) {
            m_entered.removeAt(i);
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
    if (QDir::isAbsolutePath(file)) {
        const QString path = QDir::cleanPath(file);
        return {path, exists(path)};
    }
    if (makeLevel >= 0) {
        const QString path = joined(makeDirectory(makeLevel), file);
        return {path, exists(path)};
    }
    for (qsizetype i = m_entered.size() - 1; i >= 0; --i) {
        const QString path = joined(m_entered.at(i).directory, file);
        if (exists(path))
            return {path, true};
    }
    const QString inStep = joined(m_step, file);
    if (exists(inStep) || m_entered.isEmpty())
        return {inStep, exists(inStep)};
    return {joined(m_entered.constLast().directory, file), false};
}

bool DirectoryTracker::exists(const QString &path)
{
    const auto known = m_exists.constFind(path);
    if (known != m_exists.constEnd())
        return known.value();
    const bool found = QFileInfo(path).isFile();
    m_exists.insert(path, found);
    return found;
}

QString DirectoryTracker::absolute(const QString &directory) const
{
    return QDir::isAbsolutePath(directory) ? QDir::cleanPath(directory) : joined(m_step, directory);
}
