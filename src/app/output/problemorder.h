#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QString>

#include <vector>

// The order of the problems list under a sorted column, worked out from a
// copy of what the column sorts by, so that it can be done on another thread
// while the diagnostics themselves go on growing on the window's.
class ProblemOrder
{
public:
    // What one row sorts by: its text, then two numbers (the severity's rank,
    // the line and column, the step).
    struct Key
    {
        QString text;
        int first = 0;
        int second = 0;
        int row = 0; // the diagnostic's index in the source list
    };

    // Appends the keys of source[from, to) for the column
    // (ProblemsModel::Column) to keys. The texts are shared, not copied; even
    // so a million rows take tens of milliseconds, so a caller that must not
    // stall does it a part at a time.
    static void addKeys(const std::vector<Diagnostic> &source, int from, int to, int column,
                        std::vector<Key> &keys);
    // The source indexes in the order of the keys; equal keys keep the order
    // in which they were found, in either direction.
    static std::vector<int> sorted(std::vector<Key> keys, int column, Qt::SortOrder order);
};
