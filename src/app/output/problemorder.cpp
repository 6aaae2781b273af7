/*
 * Sorts the problems list in two steps that can run apart. addKeys copies what the column needs
 * out of the diagnostics, and sorted then works on those keys alone, giving back source indexes.
 */
#include "app/output/problemorder.h"

#include "app/output/problemsmodel.h"

#include <algorithm>

// Fields a column does not use stay empty or 0 and so compare equal, which lets one comparison
// serve every column. An unknown column leaves all keys equal, which keeps the source order.
void ProblemOrder::addKeys(const std::vector<Diagnostic> &source, int from, int to, int column,
                           std::vector<Key> &keys)
{
    for (int row = from; row < to; ++row) {
        const Diagnostic &d = source[size_t(row)];
        Key &key = keys.emplace_back();
        key.row = row;
        switch (column) {
        case ProblemsModel::SeverityColumn:
            key.first = int(d.severity);
            break;
        case ProblemsModel::LocationColumn:
            key.text = d.path;
            key.first = d.line;
            key.second = d.column;
            break;
        case ProblemsModel::MessageColumn:
            // The shown summary is cut out on the sorting thread.
            key.text = d.message;
            break;
        case ProblemsModel::StepColumn:
            key.first = d.step;
            break;
        default:
            break;
        }
    }
}

std::vector<int> ProblemOrder::sorted(std::vector<Key> keys, int column, Qt::SortOrder order)
{
    if (column == ProblemsModel::MessageColumn) {
        for (Key &key : keys) {
            const qsizetype end = key.text.indexOf(u'\n');
            // Cutting detaches this key's string from the one it shares, so the diagnostic keeps
            // its whole message.
            if (end >= 0)
                key.text.truncate(end);
        }
    }
    // -1, 0 or 1 as a is before, with or after b in ascending order.
    auto compare = [](const Key &a, const Key &b) {
        if (const int c = a.text.compare(b.text); c != 0)
            return c < 0 ? -1 : 1;
        if (a.first != b.first)
            return a.first < b.first ? -1 : 1;
        if (a.second != b.second)
            return a.second < b.second ? -1 : 1;
        return 0;
    };
    const int direction = order == Qt::AscendingOrder ? 1 : -1;
    std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        // The direction turns only the comparison, not the tie-break on row: equal rows 4 and 9
        // come out as 4, 9 both ways, though std::sort itself promises no order for equals.
        const int c = compare(a, b) * direction;
        return c != 0 ? c < 0 : a.row < b.row;
    });
    std::vector<int> rows(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        rows[i] = keys[i].row;
    return rows;
}
