#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <vector>

class ProblemsFilter;
class ProblemsFilterBar;
class ProblemsModel;
class QLabel;
class QTableView;

// The problems list under the output: its counts ("2 errors, 5 warnings"),
// a filter line (ProblemsFilterBar) and a sortable table of severity, file:line, message and step.
// The rows follow a growing list of diagnostics; noteGrowth() schedules them, and they are added in
// batches from the event loop, so that a flood of diagnostics leaves the window responsive.
// Double-click or Enter on a row activates its diagnostic.
class ProblemsView : public QWidget
{
    Q_OBJECT

public:
    explicit ProblemsView(QWidget *parent = nullptr);

    // Follows source (not owned); its rows appear after noteGrowth().
    void setSource(const std::vector<Diagnostic> *source);
    // The source gained diagnostics; they are shown shortly (rows are added
    // at most a few times a second while diagnostics pour in).
    void noteGrowth();
    // Shows what the source gained now (the run or step has ended).
    void catchUpNow();
    // The source was emptied.
    void reset();
    // Selects and shows the row of the source's diagnostic index (once it is
    // shown at all).
    void selectProblem(qsizetype index);
    // Shows the list steps points larger (smaller) than the standard font,
    // as the output above it is zoomed.
    void setZoomSteps(int steps);
    int zoomSteps() const { return m_zoomSteps; }
    // True while rows wait to be added.
    bool isCatchingUp() const { return m_catchUp.isActive(); }

    ProblemsModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    QLabel *countsLabel() const { return m_counts; }
    ProblemsFilterBar *filterBar() const { return m_filterBar; }

Q_SIGNALS:
    // The user chose the diagnostic at index of the source list.
    void problemActivated(qsizetype index);
    // The rows shown changed in number.
    void rowsChanged(int rows);

private:
    void catchUp();
    void updateCounts();

    // The table's row of the source's diagnostic index (invalid when the
    // filter hides it), and the diagnostic index of a table row (or -1).
    QModelIndex viewIndex(int sourceIndex) const;
    int sourceIndex(const QModelIndex &viewRow) const;
    void placeFilter(bool active);

    ProblemsModel *m_model;
    ProblemsFilter *m_filter;
    ProblemsFilterBar *m_filterBar;
    QTableView *m_table;
    QLabel *m_counts;
    QTimer m_catchUp;
    QElapsedTimer m_sinceCatchUp;
    QFont m_standardFont;
    int m_zoomSteps = 0;
};
