/*
 * Holds the problem identities of the latest run per project and compares a new run with them.
 */
#include "app/run/runcomparison.h"

std::optional<ProblemComparison>
RunComparison::compareAndKeep(const QString &project, const std::vector<Diagnostic> &problems)
{
    if (project.isEmpty())
        return std::nullopt;
    std::vector<ProblemComparison::Identity> now;
    now.reserve(problems.size());
    for (const Diagnostic &d : problems)
        now.push_back(ProblemComparison::identityOf(d));
    const auto last = m_last.constFind(project);
    std::optional<ProblemComparison> result;
    // Compare before the insert below, which overwrites the entry `last` points to. A stored empty
    // list still counts as a run.
    if (last != m_last.constEnd())
        result = ProblemComparison::compare(*last, now);
    m_last.insert(project, std::move(now));
    return result;
}
