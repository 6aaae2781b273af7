#pragma once

#include "diagnostic.h"

#include <QHash>

#include <vector>

// Which lines of the output hold a diagnostic, for marking them and for
// their links: the first diagnostic recognised on each line. It follows a
// growing list of diagnostics (catchUp) until reset.
class ProblemLines
{
public:
    void reset();
    // Takes in the diagnostics of list not seen yet.
    void catchUp(const std::vector<Diagnostic> &list);

    // The index in the list of the diagnostic on output line, or -1.
    qsizetype at(qsizetype line) const;

private:
    QHash<qsizetype, qsizetype> m_lines;
    size_t m_seen = 0;
};
