#include "app/output/problemsmodel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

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
        painter.end();
        icon = QIcon(pixmap);
    }
    return icon;
}

QString plural(int n, const char *one, const char *many)
{
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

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

ProblemsModel::ProblemsModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void ProblemsModel::setSource(const std::vector<Diagnostic> *source)
{
    beginResetModel();
    m_source = source;
    m_rows = 0;
    m_counts[0] = m_counts[1] = m_counts[2] = 0;
    endResetModel();
    Q_EMIT countsChanged();
}

void ProblemsModel::reset()
{
    setSource(m_source);
}

bool ProblemsModel::catchUp()
{
    if (!m_source)
        return false;
    const int available = int(qMin(m_source->size(), size_t(INT_MAX)));
    if (available < m_rows) { // the source was cleared behind our back
        reset();
        return available > 0;
    }
    if (available == m_rows)
        return false;
    const int last = qMin(available, m_rows + maxBatch()) - 1;
    beginInsertRows(QModelIndex(), m_rows, last);
    for (int row = m_rows; row <= last; ++row)
        ++m_counts[int(diagnostic(row).severity)];
    m_rows = last + 1;
    endInsertRows();
    Q_EMIT countsChanged();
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
    return text + QStringLiteral(": ") + d.summary();
}

int ProblemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ProblemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProblemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    const Diagnostic &d = diagnostic(index.row());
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
    case MessageColumn:
        return d.parent >= 0 ? QStringLiteral("  ") + d.summary() : d.summary();
    case StepColumn:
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
