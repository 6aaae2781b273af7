/*
 * Maps output lines to diagnostics with a sorted vector that is mostly appended to and searched by
 * bisection. catchUp reads on from m_seen, so calling it again costs only what is new.
 */
#include "app/output/problemlines.h"

#include <algorithm>

namespace {

bool lineBefore(const std::pair<qsizetype, qsizetype> &entry, qsizetype line)
{
    return entry.first < line;
}

} // namespace

void ProblemLines::reset()
{
    m_lines = {};
    m_seen = 0;
}

void ProblemLines::catchUp(const std::vector<Diagnostic> &list)
{
    // A shorter list must be another one, so start over. A replacement at least as long goes
    // unnoticed unless reset was called first.
    if (list.size() < m_seen)
        reset();
    for (; m_seen < list.size(); ++m_seen) {
        const qsizetype line = list[m_seen].outputLine;
        if (line >= 0)
            note(line, qsizetype(m_seen));
    }
}

// Keeps the first diagnostic noted on a line.
void ProblemLines::note(qsizetype line, qsizetype index)
{
    // A line already noted as the last one falls through to the search, which finds it and drops
    // the newcomer.
    if (m_lines.empty() || m_lines.back().first < line) {
        m_lines.emplace_back(line, index);
        return;
    }
    const auto at = std::lower_bound(m_lines.begin(), m_lines.end(), line, lineBefore);
    if (at == m_lines.end() || at->first != line)
        m_lines.emplace(at, line, index);
}

qsizetype ProblemLines::at(qsizetype line) const
{
    const auto found = std::lower_bound(m_lines.begin(), m_lines.end(), line, lineBefore);
    return found != m_lines.end() && found->first == line ? found->second : -1;
}
