#pragma once

#include "core/project/projectroots.h"

#include <QString>
#include <QStringList>

// A project built in code and saved as a .kst file, for the runner tests.
class TestProject : public ProjectRoots
{
public:
    // Appends an active compiler with one active parameter per item.
    DataNode *compiler(const QString &program, const QStringList &parameters = {});
    // Appends an active variable; the value at `active` (0-based) is on,
    // the others off; -1 leaves every value off.
    DataNode *variable(const QString &name, const QStringList &values, int active = 0);

    // Writes the project as a version-3 file; false when that failed.
    bool save(const QString &path) const;
};
