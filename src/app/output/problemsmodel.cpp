/*
 * Turns a growing list of diagnostics into table rows and keeps them sorted, with long lists
 * sorted away from the event loop. catchUp() appends rows in source order and then asks for a
 * sort. startSort() sorts a short list on the spot, while a long one goes through takeKeys(), a
 * pool thread and finishSort(). Both ways end in applyOrder(), which installs the new permutation
 * and moves the persistent indexes with it. m_order is either empty or holds each source index
 * below m_rows once, with m_position as its inverse.
 */
#include "app/output/problemsmodel.h"

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QThreadPool>

#include <mutex>

namespace {

// Keys are taken for this long at a time, then the events have their turn.
constexpr int KeySliceMs = 5;

QColor severityColour(Diagnostic::Severity severity)
{
    switch (severity) {
    case Diagnostic::Severity::Error:
        return QColor(0xd0, 0x20, 0x20);
    case Diagnostic::Severity::Warning:
        return QColor(0xd8, 0x90, 0x00);
    case Diagnostic::Severity::Note:
        break;
    }
    return QColor(0x30, 0x70, 0xc0);
}

// A small filled circle in the severity's colour, made once per severity.
QIcon severityIcon(Diagnostic::Severity severity)
{
    // Indexed by the severity's number, so the enum's values must stay within 0 to 2. Drawing
    // waits for the first use, as a QPixmap needs the running GUI application.
    static QIcon icons[3];
    QIcon &icon = icons[int(severity)];
    if (icon.isNull()) {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(severityColour(severity));
        painter.drawEllipse(1, 1, 10, 10);
        // The painter has to let go of the pixmap before the icon takes a copy of it.
        painter.end();
        icon = QIcon(pixmap);
    }
    return icon;
}

QString plural(int n, const char *one, const char *many)
{
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

// Gives "compress.c:41:46", or "compress.c:41" without a column. A column is shown only after a
// line, and numbers of 0 or less are left out.
QString place(const Diagnostic &d)
{
    if (!d.hasFile())
        return QString();
    QString text = d.fileText;
    if (d.line > 0) {
        text += u':' + QString::number(d.line);
        if (d.column > 0)
            text += u':' + QString::number(d.column);
    }
    return text;
}

} // namespace

// Outlives the model where needed, through the shared pointers that the sorting jobs hold. The
// mutex guards the model pointer, which is null once the model is being destroyed.
struct ProblemsModel::SortHandoff
{
    std::mutex mutex;
    ProblemsModel *model = nullptr;
};

ProblemsModel::ProblemsModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_handoff(std::make_shared<SortHandoff>())
{
    m_handoff->model = this;
    m_keyTimer.setSingleShot(true);
    // With an interval of 0 the timer fires when control is back in the event loop, so input and
    // painting get in between two slices of keys.
    m_keyTimer.setInterval(0);
    connect(&m_keyTimer, &QTimer::timeout, this, &ProblemsModel::takeKeys);
}

ProblemsModel::~ProblemsModel()
{
    // A sort still running drops its result.
    const std::lock_guard lock(m_handoff->mutex);
    // Taking the lock waits for a job that is just posting its result. A call already queued is
    // dropped by Qt along with its receiver.
    m_handoff->model = nullptr;
}

// Starts over with no rows. The sort column and order are kept, so rows added later are sorted as
// before. Raising the generation makes finishSort() ignore a result that belongs to the old rows.
void ProblemsModel::setSource(const std::vector<Diagnostic> *source)
{
    beginResetModel();
    m_source = source;
    m_rows = 0;
    m_order.clear();
    m_position.clear();
    ++m_sortGeneration;
    m_sortRunning = m_sortAgain = false;
    m_keyTimer.stop();
    m_keys = {};
    m_counts[0] = m_counts[1] = m_counts[2] = 0;
    endResetModel();
    Q_EMIT countsChanged();
}

void ProblemsModel::reset()
{
    setSource(m_source);
}

// Works out the gain from the source's size alone. With 600000 diagnostics waiting, three calls
// add 250000, 250000 and 100000 rows and return true, true and false.
bool ProblemsModel::catchUp()
{
    if (!m_source)
        return false;
    const int available = int(qMin(m_source->size(), size_t(INT_MAX)));
    if (available < m_rows) { // the source was cleared behind our back
        // This call only drops the old rows; the source's present ones wait for the next call,
        // hence true when there are any.
        reset();
        return available > 0;
    }
    if (available == m_rows)
        return false;
    const int last = qMin(available, m_rows + maxBatch()) - 1;
    beginInsertRows(QModelIndex(), m_rows, last);
    for (int row = m_rows; row <= last; ++row) {
        ++m_counts[int(diagnostic(row).severity)];
        // While sorted, new rows come after the sorted ones until the sort
        // below has placed them.
        if (!m_order.empty()) {
            m_order.push_back(row);
            m_position.push_back(row);
        }
    }
    m_rows = last + 1;
    endInsertRows();
    Q_EMIT countsChanged();
    // A running sort is left to finish and the new rows are only noted. Starting again for each
    // batch would outdate its result every time, and a steady flow could keep the list from ever
    // being sorted.
    if (m_sortColumn >= 0) {
        if (m_sortRunning)
            m_sortAgain = true;
        else
            startSort();
    }
    return m_rows < available;
}

int ProblemsModel::count(Diagnostic::Severity severity) const
{
    return m_counts[int(severity)];
}

QString ProblemsModel::countsText() const
{
    return plural(count(Diagnostic::Severity::Error), "error", "errors") + QStringLiteral(", ") +
           plural(count(Diagnostic::Severity::Warning), "warning", "warnings");
}

QString ProblemsModel::passNote(const Diagnostic &d)
{
    return d.pass.isEmpty() ? QString() : QStringLiteral(" (pass ") + d.pass + u')';
}

QString ProblemsModel::sentence(const Diagnostic &d)
{
    QString text = Diagnostic::severityName(d.severity);
    if (d.hasFile()) {
        text += QStringLiteral(", ") + d.fileText;
        if (d.line > 0) {
            text += QStringLiteral(" line ") + QString::number(d.line);
            if (d.column > 0)
                text += QStringLiteral(" column ") + QString::number(d.column);
        }
    }
    return text + QStringLiteral(": ") + d.summary() + passNote(d);
}

int ProblemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ProblemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// A column outside the table turns sorting off: the raised generation disowns a running sort, and
// the empty order brings back the source's own.
void ProblemsModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column >= 0 && column < ColumnCount ? column : -1;
    m_sortOrder = order;
    m_sortAgain = false;
    if (m_sortColumn < 0) {
        ++m_sortGeneration;
        m_sortRunning = false;
        m_keyTimer.stop();
        m_keys = {};
        applyOrder({});
        return;
    }
    startSort();
}

// Sorts all present rows from scratch. A list of 20000 rows is in order when this returns; one of
// 20001 only begins here, and m_sortRunning stays set until finishSort().
void ProblemsModel::startSort()
{
    if (!m_source)
        return;
    // Disowns a sort still running on a thread, since its result carries the older number.
    ++m_sortGeneration;
    m_keys = {};
    m_keyTimer.stop();
    if (m_rows <= sortAtOnceLimit()) {
        m_sortRunning = false;
        ProblemOrder::addKeys(*m_source, 0, m_rows, m_sortColumn, m_keys);
        applyOrder(ProblemOrder::sorted(std::exchange(m_keys, {}), m_sortColumn, m_sortOrder));
        return;
    }
    // A long list: its keys are taken between events, then sorted on
    // another thread; the rows keep their order until the answer is back.
    m_sortRunning = true;
    // Fixes what this round covers. Rows added while the keys are taken are left to finishSort().
    m_keyRows = m_rows;
    m_keys.reserve(size_t(m_keyRows));
    takeKeys();
}

// The size of m_keys is the next row to read, so addKeys() must append exactly one key per row.
// The clock is looked at after each part of 16384 rows: 40000 rows go in parts starting at 0,
// 16384 and 32768, and when the time is used up the timer brings the next slice.
void ProblemsModel::takeKeys()
{
    QElapsedTimer clock;
    clock.start();
    constexpr int RowsPerLook = 16384;
    while (int(m_keys.size()) < m_keyRows) {
        const int from = int(m_keys.size());
        ProblemOrder::addKeys(*m_source, from, qMin(m_keyRows, from + RowsPerLook), m_sortColumn,
                              m_keys);
        if (clock.elapsed() >= KeySliceMs && int(m_keys.size()) < m_keyRows) {
            m_keyTimer.start();
            return;
        }
    }
    // The job works on its own keys and settings and reads none of the model's members, which go
    // on changing meanwhile.
    QThreadPool::globalInstance()->start([handoff = m_handoff, keys = std::exchange(m_keys, {}),
                                          column = m_sortColumn, order = m_sortOrder,
                                          generation = m_sortGeneration]() mutable {
        auto result = std::make_shared<std::vector<int>>(
            ProblemOrder::sorted(std::move(keys), column, order));
        // Held until the call is posted, so the model cannot be destroyed between the test and
        // invokeMethod(). The queued call runs finishSort() on the model's own thread.
        const std::lock_guard lock(handoff->mutex);
        if (ProblemsModel *model = handoff->model)
            QMetaObject::invokeMethod(
                model,
                [model, result, generation] { model->finishSort(generation, std::move(*result)); },
                Qt::QueuedConnection);
    });
}

// Takes a thread's result if it is still the one wanted. If the sort covered 300000 rows and 50000
// came since, indexes 300000 to 349999 are appended so that the order again covers every row.
void ProblemsModel::finishSort(quint64 generation, std::vector<int> order)
{
    if (generation != m_sortGeneration)
        return; // asked for again since, or the list was emptied
    // Cleared before applyOrder(), which emits sorted() only while no sort is running.
    m_sortRunning = false;
    // Rows that came meanwhile follow in the order they were found...
    for (int row = int(order.size()); row < m_rows; ++row)
        order.push_back(row);
    applyOrder(std::move(order));
    // ...and are sorted in by the next round.
    if (std::exchange(m_sortAgain, false))
        startSort();
}

// Installs a permutation of the source indexes; an empty one means the source's own order. For {2,
// 0, 1}, m_position becomes {1, 2, 0}: source index 0 is in row 1, index 1 in row 2 and index 2 in
// row 0.
void ProblemsModel::applyOrder(std::vector<int> order)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal above, because its receivers may take persistent indexes while
    // handling it. Their source indexes must be noted before m_order changes, as only those stay
    // the same for a diagnostic. Without this, selections would stick to row numbers.
    const QModelIndexList before = persistentIndexList();
    QList<int> sources;
    sources.reserve(before.size());
    for (const QModelIndex &index : before)
        sources.append(sourceIndex(index.row()));
    m_order = std::move(order);
    m_position.assign(m_order.size(), 0);
    for (size_t row = 0; row < m_order.size(); ++row)
        m_position[size_t(m_order[row])] = int(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rowOf(sources[i]), before[i].column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!m_sortRunning)
        Q_EMIT sorted();
}

QVariant ProblemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    const Diagnostic &d = diagnostic(sourceIndex(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return display(d, index.column());
    case SortRole:
        return sortKey(d, index.column());
    case Qt::AccessibleTextRole:
        return sentence(d);
    case Qt::DecorationRole:
        return index.column() == SeverityColumn ? QVariant(severityIcon(d.severity)) : QVariant();
    case Qt::ToolTipRole:
        if (index.column() == LocationColumn && d.hasFile())
            return QString(d.location() +
                           (d.fileFound() ? QString() : QStringLiteral(" (not found)")));
        if (index.column() != MessageColumn)
            return QVariant();
        // The function the tool named before the message, as it wrote it.
        return d.scope.isEmpty() ? d.message : QString(d.scope + QStringLiteral(":\n") + d.message);
    case Qt::FontRole:
        if (index.column() == LocationColumn && d.hasFile() && !d.fileFound()) {
            // Only the italic is set, so the view's font can supply the rest, its zoomed size
            // included.
            QFont font;
            font.setItalic(true);
            return font;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ProblemsModel::display(const Diagnostic &d, int column) const
{
    switch (column) {
    case SeverityColumn:
        return Diagnostic::severityName(d.severity);
    case LocationColumn:
        return place(d);
    case MessageColumn: {
        // Two spaces set off a diagnostic that belongs to another one.
        QString text = d.parent >= 0 ? QStringLiteral("  ") + d.summary() : d.summary();
        // Later steps that printed it again are counted, not listed.
        if (d.repeats > 0)
            text += d.repeats == 1 ? QStringLiteral(" (again in a later step)")
                                   : QStringLiteral(" (again in %1 later steps)").arg(d.repeats);
        return QString(text + passNote(d));
    }
    case StepColumn:
        // Steps count from 0 but are shown from 1; a negative step leaves the cell empty.
        return d.step >= 0 ? QVariant(d.step + 1) : QVariant();
    default:
        return QVariant();
    }
}

QVariant ProblemsModel::sortKey(const Diagnostic &d, int column) const
{
    switch (column) {
    case SeverityColumn:
        return int(d.severity);
    // Ten digits hold any positive int. The \x1f ranks below printable characters, so in a plain
    // comparison all rows of "a.c" come before those of "a.cpp".
    case LocationColumn:
        // Numbers padded so that line 9 comes before line 10.
        return QString(d.path + QStringLiteral("\x1f%1\x1f%2")
                                    .arg(d.line, 10, 10, QLatin1Char('0'))
                                    .arg(d.column, 10, 10, QLatin1Char('0')));
    case MessageColumn:
        return d.summary();
    case StepColumn:
        return d.step;
    default:
        return QVariant();
    }
}

QVariant ProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case SeverityColumn:
        return tr("Severity");
    case LocationColumn:
        return tr("File:line");
    case MessageColumn:
        return tr("Message");
    case StepColumn:
        return tr("Step");
    default:
        return QVariant();
    }
}
