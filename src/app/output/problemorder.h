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

    // The keys of source[0, rows) for the column (ProblemsModel::Column).
    // Cheap: the texts are shared, not copied.
    static std::vector<Key> keys(const std::vector<Diagnostic> &source, int rows, int column);
    // The source indexes in the order of the keys; equal keys keep the order
    // in which they were found, in either direction.
    static std::vector<int> sorted(std::vector<Key> keys, int column, Qt::SortOrder order);
};
