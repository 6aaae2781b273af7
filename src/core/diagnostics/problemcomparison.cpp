/*
 * Compares two runs by counting. Notes are dropped, the other problems are grouped by file,
 * severity and message, and each group's size in the earlier run is held against its size now. A
 * surplus marks new problems and a shortfall adds to the gone count.
 */
#include "core/diagnostics/problemcomparison.h"

#include <QHash>

#include <algorithm>

namespace {

// The separator character keeps the fields apart, so that the end of one cannot run into the start
// of the next. The line is left out on purpose: it may differ between runs.
QString groupKey(const ProblemComparison::Identity &identity)
{
    return identity.file + QChar(u'\x1f') + QString::number(int(identity.severity)) +
           QChar(u'\x1f') + identity.message;
}

bool counts(const ProblemComparison::Identity &identity)
{
    return identity.severity != Diagnostic::Severity::Note;
}

} // namespace

ProblemComparison::Identity ProblemComparison::identityOf(const Diagnostic &diagnostic)
{
    return {diagnostic.hasFile() ? diagnostic.path : diagnostic.fileText, diagnostic.severity,
            diagnostic.summary(), diagnostic.line};
}

ProblemComparison ProblemComparison::compare(const std::vector<Identity> &before,
                                             const std::vector<Identity> &now)
{
    QHash<QString, int> earlier;
    for (const Identity &identity : before) {
        if (counts(identity))
            ++earlier[groupKey(identity)];
    }
    // Each group's occurrences in line order, so that the ones past the
    // earlier count are those furthest down.
    QHash<QString, std::vector<size_t>> groups;
    for (size_t i = 0; i < now.size(); ++i) {
        if (counts(now[i]))
            groups[groupKey(now[i])].push_back(i);
    }
    ProblemComparison result;
    // Holds an entry for each element of now, so the indices agree; a note's entry stays false.
    result.m_isNew.assign(now.size(), false);
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        std::vector<size_t> &indices = group.value();
        std::stable_sort(indices.begin(), indices.end(),
                         [&](size_t a, size_t b) { return now[a].line < now[b].line; });
        const int had = earlier.value(group.key());
        for (size_t k = size_t(had); k < indices.size(); ++k) {
            result.m_isNew[indices[k]] = true;
            ++result.m_newCount;
        }
        result.m_goneCount += qMax(0, had - int(indices.size()));
        earlier.remove(group.key());
    }
    // Only groups without any occurrence now are left here, so their whole counts are gone.
    for (const int had : std::as_const(earlier))
        result.m_goneCount += had;
    return result;
}

QString ProblemComparison::summary() const
{
    if (m_newCount == 0 && m_goneCount == 0)
        return QStringLiteral("no change");
    return QString::number(m_newCount) + QStringLiteral(" new, ") + QString::number(m_goneCount) +
           QStringLiteral(" gone");
}
