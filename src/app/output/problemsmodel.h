#pragma once

#include "core/diagnostics/diagnostic.h"

#include "app/output/problemorder.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <memory>
#include <vector>

// The problems list's rows: the diagnostics of a run, in the order they
// were found, read from a list that only grows (a DiagnosticScanner's) until
// it is reset. catchUp() adds the rows the list gained since the last call
// in one insertion of up to maxBatch() rows: each insertion costs the table
// a look at all its rows, so a run with a million diagnostics is taken in a
// few large batches, not hundreds of small ones. The model sorts itself (sort()): a long list
// on another thread, the rows keeping their order until the new one is
// there; rows that arrive while sorted are sorted in after them.
class ProblemsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { SeverityColumn, LocationColumn, MessageColumn, StepColumn, ColumnCount };
    // The value a column sorts by: the severity's rank, the path with the
    // line and column as numbers, the message, the step number.
    static constexpr int SortRole = Qt::UserRole + 1;

    // Lists up to this long are sorted at once, longer ones on another thread.
    static constexpr int sortAtOnceLimit() { return 20000; }

    explicit ProblemsModel(QObject *parent = nullptr);
    ~ProblemsModel() override;

    // Reads source (not owned; it must outlive the model or be replaced).
    // Shows none of its rows until catchUp().
    void setSource(const std::vector<Diagnostic> *source);
    // Drops every row: the source was cleared.
    void reset();
    // Adds rows for up to maxBatch() of the source's new diagnostics; true
    // when some are still left.
    bool catchUp();
    static constexpr int maxBatch() { return 250000; }

    // The diagnostic at index of the source list (not a row of the model).
    const Diagnostic &diagnostic(int index) const { return (*m_source)[size_t(index)]; }
    // The source index a row shows, and the row that shows a source index.
    int sourceIndex(int row) const { return m_order.empty() ? row : m_order[size_t(row)]; }
    int rowOf(int index) const { return m_order.empty() ? index : m_position[size_t(index)]; }
    // True while a sort runs on another thread.
    bool isSorting() const { return m_sortRunning; }
    int count(Diagnostic::Severity severity) const;
    // "2 errors, 5 warnings" for the rows shown.
    QString countsText() const;
    // A row read out as one sentence: "error, compress.c line 41 column 46:
    // invalid operands ..."; every cell of the row tells it to assistive
    // technology, whichever the reader lands on.
    // The pass of a run for every value ends both: "... (pass OPT=-O2)".
    static QString sentence(const Diagnostic &d);
    // " (pass OPT=-O2)", or empty outside such a run.
    static QString passNote(const Diagnostic &d);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Column -1 gives the order in which the diagnostics were found.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // The counts changed (rows were added or dropped).
    void countsChanged();
    // The rows are in the order asked for last.
    void sorted();

private:
    QVariant display(const Diagnostic &d, int column) const;
    QVariant sortKey(const Diagnostic &d, int column) const;
    void startSort();
    void takeKeys();
    void finishSort(quint64 generation, std::vector<int> order);
    void applyOrder(std::vector<int> order);

    // Shared with the sorting threads: they hand their result over only
    // while the model still exists.
    struct SortHandoff;
    std::shared_ptr<SortHandoff> m_handoff;
    const std::vector<Diagnostic> *m_source = nullptr;
    std::vector<int> m_order;    // row -> source index; empty: the source's order
    std::vector<int> m_position; // source index -> row, while m_order is set
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    quint64 m_sortGeneration = 0; // raised by every sort asked for
    bool m_sortRunning = false;
    bool m_sortAgain = false; // rows came while a sort ran
    // The keys of a long list are taken a part at a time, between events.
    std::vector<ProblemOrder::Key> m_keys;
    int m_keyRows = 0; // the rows the sort under way covers
    QTimer m_keyTimer;
    int m_rows = 0;
    int m_counts[3] = {0, 0, 0};
};
