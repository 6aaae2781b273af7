#include "app/output/problemsfilter.h"

#include "app/output/problemsmodel.h"

ProblemsFilter::ProblemsFilter(ProblemsModel *model, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_model(model)
{
    // Rows that arrive are filtered (and grouped) as they come. The source
    // is set by the list while the filter is active.
    setDynamicSortFilter(true);
}

void ProblemsFilter::noteActivity(bool wasActive)
{
    if (wasActive != isActive())
        Q_EMIT activeChanged(isActive());
}

bool ProblemsFilter::isFiltering() const
{
    return !m_text.isEmpty() || !m_shown[0] || !m_shown[1] || !m_shown[2];
}

void ProblemsFilter::setText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_text)
        return;
    const bool wasActive = isActive();
    m_text = trimmed;
    invalidateFilter();
    noteActivity(wasActive);
}

void ProblemsFilter::setSeverityShown(Diagnostic::Severity severity, bool shown)
{
    if (m_shown[int(severity)] == shown)
        return;
    const bool wasActive = isActive();
    m_shown[int(severity)] = shown;
    invalidateFilter();
    noteActivity(wasActive);
}

void ProblemsFilter::setGroupedByFile(bool grouped)
{
    if (m_grouped == grouped)
        return;
    const bool wasActive = isActive();
    m_grouped = grouped;
    noteActivity(wasActive);
    // Without grouping the rows keep the model's order.
    QSortFilterProxyModel::sort(grouped ? 0 : -1);
}

bool ProblemsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    (void)sourceParent;
    if (!isFiltering())
        return true;
    const Diagnostic &d = m_model->diagnostic(m_model->sourceIndex(sourceRow));
    if (!m_shown[int(d.severity)])
        return false;
    if (m_text.isEmpty())
        return true;
    return d.message.contains(m_text, Qt::CaseInsensitive) ||
           d.path.contains(m_text, Qt::CaseInsensitive) ||
           d.fileText.contains(m_text, Qt::CaseInsensitive) ||
           d.scope.contains(m_text, Qt::CaseInsensitive);
}

bool ProblemsFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const Diagnostic &a = m_model->diagnostic(m_model->sourceIndex(left.row()));
    const Diagnostic &b = m_model->diagnostic(m_model->sourceIndex(right.row()));
    // Diagnostics without a file come last, as a group of their own.
    if (a.path.isEmpty() != b.path.isEmpty())
        return b.path.isEmpty();
    const int byPath = a.path.compare(b.path);
    if (byPath != 0)
        return byPath < 0;
    return left.row() < right.row();
}

// The model sorts itself (a long list on another thread); the filter only
// keeps each file's rows together when it groups them.
void ProblemsFilter::sort(int column, Qt::SortOrder order)
{
    m_model->sort(column, order);
    QSortFilterProxyModel::sort(m_grouped ? 0 : -1);
}
