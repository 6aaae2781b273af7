#pragma once

#include "core/diagnostics/diagnostic.h"

#include <utility>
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
    void note(qsizetype line, qsizetype index);

    // (output line, index in the list), sorted by line. Diagnostics come in
    // output order but for the chain notes held for their error, so nearly
    // every entry is appended: no node per line to allocate, or to free when
    // a run of a hundred thousand problems is cleared.
    std::vector<std::pair<qsizetype, qsizetype>> m_lines;
    size_t m_seen = 0;
};
