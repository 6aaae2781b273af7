#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QSortFilterProxyModel>

class ProblemsModel;

// What the problems list shows of its rows: those whose message, file or
// scope holds the filter text (in any case) and whose severity is shown;
// with grouping by file, the rows of each file together (files in order of
// their paths, each file's rows in the model's order).
class ProblemsFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ProblemsFilter(ProblemsModel *model, QObject *parent = nullptr);

    void setText(const QString &text);
    void setSeverityShown(Diagnostic::Severity severity, bool shown);
    bool isSeverityShown(Diagnostic::Severity severity) const { return m_shown[int(severity)]; }
    void setGroupedByFile(bool grouped);
    bool isGroupedByFile() const { return m_grouped; }
    // True when some row may be hidden.
    bool isFiltering() const;
    // True while it filters or groups: only then does the list need it (a
    // proxy costs time on every row that arrives).
    bool isActive() const { return isFiltering() || m_grouped; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // isActive() changed; the list puts the filter in or takes it out.
    void activeChanged(bool active);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void noteActivity(bool wasActive);

    ProblemsModel *m_model;
    QString m_text;
    bool m_shown[3] = {true, true, true};
    bool m_grouped = false;
};
