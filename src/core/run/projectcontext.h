#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What a project knows of where it lives, for the built-in variables that a
// reference reaches when no active project variable has its name:
//   ${PROJECT_DIR}   the folder of the project file; for a project that was
//                    never saved, the folder the program started in
//   ${PROJECT_FILE}  the project file's absolute path (empty when never saved)
//   ${PROJECT_NAME}  the file's name without its extension (empty likewise)
//   ${env:NAME}      the environment variable NAME (empty when unset)
// Names are matched without regard to case, like variable names; the NAME of
// an environment variable is matched exactly, as the system does.
class ProjectContext
{
public:
    // A project that was never saved.
    ProjectContext() = default;
    // The project held in `projectFile`. A relative name is taken relative to
    // the folder the program started in, never to the current folder, which
    // a "cd" entry may have moved.
    explicit ProjectContext(const QString &projectFile);

    QString projectFile() const { return m_file; }
    QString projectDirectory() const;
    QString projectName() const;

    // The value of the built-in variable `name`; nothing when `name` is none.
    std::optional<QString> valueOf(QStringView name) const;
    // Whether `name` names a built-in variable (in any project).
    static bool isBuiltIn(QStringView name);

    struct Entry
    {
        QString name;  // as a reference writes it: "PROJECT_DIR", "env:NAME"
        QString value; // the value now; for env:NAME a description
    };
    // The built-in variables in a fixed order, for listings and help texts.
    QList<Entry> entries() const;

    // The current folder when the program started, taken before any "cd"
    // entry can have moved it.
    static QString startFolder();

private:
    QString m_file;
};
