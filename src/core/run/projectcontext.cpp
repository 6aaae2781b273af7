/*
 * Answers the built-in reference names from one stored path, which the constructor makes absolute
 * and clean. An empty path means a project that was never saved: the folder then falls back to
 * startFolder(), while file and name stay empty. valueOf() alone decides which names exist, and
 * entries() lists the same names by hand, so a new one has to be added to both.
 */
#include "core/run/projectcontext.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Taken while static objects are made, before main() runs and long before a
// run's "cd" entry can move the current folder.
const QString g_startFolder = QDir::currentPath();

constexpr QLatin1StringView DirectoryName("PROJECT_DIR");
constexpr QLatin1StringView FileName("PROJECT_FILE");
constexpr QLatin1StringView TitleName("PROJECT_NAME");
constexpr QLatin1StringView EnvironmentPrefix("env:");

bool sameName(QStringView a, QLatin1StringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ProjectContext::ProjectContext(const QString &projectFile)
{
    // An absolute name stays as it is; a relative one is joined to the start folder and cleaned,
    // so "../b/x.kst" from "/home/a" becomes "/home/b/x.kst".
    if (!projectFile.isEmpty())
        m_file = QDir::cleanPath(QDir(startFolder()).absoluteFilePath(projectFile));
}

QString ProjectContext::projectDirectory() const
{
    return m_file.isEmpty() ? startFolder() : QFileInfo(m_file).absolutePath();
}

QString ProjectContext::projectName() const
{
    // "a.b.kst" is the project "a.b": only the last extension goes.
    return m_file.isEmpty() ? QString() : QFileInfo(m_file).completeBaseName();
}

std::optional<QString> ProjectContext::valueOf(QStringView name) const
{
    if (sameName(name, DirectoryName))
        return projectDirectory();
    if (sameName(name, FileName))
        return projectFile();
    if (sameName(name, TitleName))
        return projectName();
    // Something must follow the prefix: "env:" alone is no built-in, "env:HOME" looks up "HOME".
    // An unset variable still gives a value, an empty one, and not nullopt.
    if (name.size() > EnvironmentPrefix.size() &&
        name.left(EnvironmentPrefix.size()).compare(EnvironmentPrefix, Qt::CaseInsensitive) == 0)
        return qEnvironmentVariable(name.mid(EnvironmentPrefix.size()).toLocal8Bit().constData());
    return std::nullopt;
}

bool ProjectContext::isBuiltIn(QStringView name)
{
    // An unsaved project will do, because valueOf() chooses by the name alone and an empty value
    // still counts as one.
    return ProjectContext().valueOf(name).has_value();
}

QList<ProjectContext::Entry> ProjectContext::entries() const
{
    return {{DirectoryName, projectDirectory()},
            {FileName, projectFile()},
            {TitleName, projectName()},
            {EnvironmentPrefix + QStringLiteral("NAME"),
             QStringLiteral("(the environment variable NAME)")}};
}

QString ProjectContext::startFolder()
{
    return g_startFolder;
}
