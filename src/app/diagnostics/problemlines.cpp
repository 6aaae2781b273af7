/*
 * Indexes a growing diagnostics list by output line, reading on from where the last call stopped.
 */
#include "problemlines.h"

void ProblemLines::reset()
{
    m_lines.clear();
    m_seen = 0;
}

void ProblemLines::catchUp(const std::vector<Diagnostic> &list)
{
    // A list shorter than what was already read is a new one, so the index starts over.
    if (list.size() < m_seen)
        reset();
    for (; m_seen < list.size(); ++m_seen) {
        const qsizetype line = list[m_seen].outputLine;
        if (line >= 0 && !m_lines.contains(line))
            m_lines.insert(line, qsizetype(m_seen));
    }
}

qsizetype ProblemLines::at(qsizetype line) const
{
    return m_lines.value(line, -1);
}
