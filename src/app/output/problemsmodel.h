#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QAbstractTableModel>

#include <vector>

// The problems list's rows: the diagnostics of a run, in the order they
// were found, read from a list that only grows (a DiagnosticScanner's) until
// it is reset. catchUp() adds the rows the list gained since the last call,
// at most maxBatch() at a time, so that a run with 100,000 diagnostics never
// holds the window up for long.
class ProblemsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { SeverityColumn, LocationColumn, MessageColumn, StepColumn, ColumnCount };
    // The value a column sorts by: the severity's rank, the path with the
    // line and column as numbers, the message, the step number.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit ProblemsModel(QObject *parent = nullptr);

    // Reads source (not owned; it must outlive the model or be replaced).
    // Shows none of its rows until catchUp().
    void setSource(const std::vector<Diagnostic> *source);
    // Drops every row: the source was cleared.
    void reset();
    // Adds rows for up to maxBatch() of the source's new diagnostics; true
    // when some are still left.
    bool catchUp();
    static constexpr int maxBatch() { return 5000; }

    const Diagnostic &diagnostic(int row) const { return (*m_source)[size_t(row)]; }
    int count(Diagnostic::Severity severity) const;
    // "2 errors, 5 warnings" for the rows shown.
    QString countsText() const;
    // A row read out as one sentence: "error, compress.c line 41 column 46:
    // invalid operands ..."; every cell of the row tells it to assistive
    // technology, whichever the reader lands on.
    static QString sentence(const Diagnostic &d);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // The counts changed (rows were added or dropped).
    void countsChanged();

private:
    QVariant display(const Diagnostic &d, int column) const;
    QVariant sortKey(const Diagnostic &d, int column) const;

    const std::vector<Diagnostic> *m_source = nullptr;
    int m_rows = 0;
    int m_counts[3] = {0, 0, 0};
};
