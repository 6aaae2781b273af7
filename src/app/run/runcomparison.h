#pragma once

#include "core/diagnostics/problemcomparison.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The problems of the last run of each project since the program started,
// so that a run can tell which of its problems are new and how many are
// gone. A project is known by its file; an unsaved one is not compared.
class RunComparison
{
public:
    // Compares the problems of a run of `project` with those of its last
    // run and keeps them for the next one. Nothing on the first run of a
    // project or for an empty name.
    std::optional<ProblemComparison> compareAndKeep(const QString &project,
                                                    const std::vector<Diagnostic> &problems);

private:
    QHash<QString, std::vector<ProblemComparison::Identity>> m_last;
};
