#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QString>

#include <vector>

// Which problems of a run are new against an earlier run, and how many of
// the earlier ones are gone. Two problems are the same when they name the
// same file with the same severity and message; the line may have moved,
// since edits above a warning move it without changing it. Notes explain
// other problems and take no part.
class ProblemComparison
{
public:
    // What identifies a problem across runs.
    struct Identity
    {
        QString file; // the absolute path, or the file as the tool wrote it
        Diagnostic::Severity severity = Diagnostic::Severity::Error;
        QString message; // the first line
        int line = 0;
    };

    static Identity identityOf(const Diagnostic &diagnostic);

    // Compares `now` with `before`. isNew[i] tells whether now[i] is new;
    // when a problem occurs more often than before, the occurrences furthest
    // down the file count as the new ones.
    static ProblemComparison compare(const std::vector<Identity> &before,
                                     const std::vector<Identity> &now);

    const std::vector<bool> &isNew() const { return m_isNew; }
    int newCount() const { return m_newCount; }
    int goneCount() const { return m_goneCount; }

    // "2 new, 1 gone" for summaries; "no change" when both are 0.
    QString summary() const;

private:
    std::vector<bool> m_isNew;
    int m_newCount = 0;
    int m_goneCount = 0;
};
