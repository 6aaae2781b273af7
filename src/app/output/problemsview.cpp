#include "app/output/problemsview.h"

#include "app/output/problemsfilter.h"
#include "app/output/problemsfilterbar.h"
#include "app/output/problemsmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Diagnostics that arrive close together are added together, a few times a
// second while they pour in: every insertion costs the table time in
// proportion to all its rows.
constexpr int CoalesceMs = 250;
} // namespace

ProblemsView::ProblemsView(QWidget *parent)
    : QWidget(parent)
    , m_model(new ProblemsModel(this))
    , m_filter(new ProblemsFilter(m_model, this))
    , m_filterBar(new ProblemsFilterBar(m_filter, this))
    , m_table(new QTableView(this))
    , m_counts(new QLabel(this))
{
    setObjectName(QStringLiteral("problemsView"));
    m_standardFont = font();
    m_counts->setObjectName(QStringLiteral("lblProblemCounts"));
    m_counts->setContentsMargins(4, 2, 4, 2);
    m_table->setObjectName(QStringLiteral("tblProblems"));
    m_table->setAccessibleName(tr("Problems"));
    // The model sorts itself: a long list on another thread.
    m_table->setModel(m_model);
    connect(m_filter, &ProblemsFilter::activeChanged, this, &ProblemsView::placeFilter);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    // Fixed row heights and no contents-sized columns: nothing has to look
    // at every row when many arrive.
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    QHeaderView *header = m_table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(ProblemsModel::MessageColumn, QHeaderView::Stretch);
    header->resizeSection(ProblemsModel::SeverityColumn, 90);
    header->resizeSection(ProblemsModel::LocationColumn, 200);
    header->resizeSection(ProblemsModel::StepColumn, 50);
    // Unsorted at first: the order in which the diagnostics came.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_counts);
    top->addWidget(m_filterBar, 1);
    layout->addLayout(top);
    layout->addWidget(m_table);

    m_catchUp.setSingleShot(true);
    connect(&m_catchUp, &QTimer::timeout, this, &ProblemsView::catchUp);
    connect(m_model, &ProblemsModel::countsChanged, this, &ProblemsView::updateCounts);
    connect(m_table, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        const int source = sourceIndex(index);
        if (source >= 0)
            Q_EMIT problemActivated(source);
    });
    updateCounts();
}

void ProblemsView::setZoomSteps(int steps)
{
    if (steps == m_zoomSteps)
        return;
    m_zoomSteps = steps;
    QFont zoomed = m_standardFont;
    zoomed.setPointSizeF(qMax(1.0, m_standardFont.pointSizeF() + steps));
    setFont(zoomed); // the table and the counts inherit it
    m_table->verticalHeader()->setDefaultSectionSize(QFontMetrics(zoomed).height() + 4);
}

void ProblemsView::setSource(const std::vector<Diagnostic> *source)
{
    m_catchUp.stop();
    m_model->setSource(source);
}

void ProblemsView::noteGrowth()
{
    if (m_catchUp.isActive())
        return;
    const qint64 since = m_sinceCatchUp.isValid() ? m_sinceCatchUp.elapsed() : CoalesceMs;
    m_catchUp.start(int(qMax<qint64>(0, CoalesceMs - since)));
}

void ProblemsView::catchUpNow()
{
    m_catchUp.stop();
    catchUp();
}

void ProblemsView::reset()
{
    m_catchUp.stop();
    m_model->reset();
}

void ProblemsView::selectProblem(qsizetype index)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    const QModelIndex row = viewIndex(int(index));
    if (!row.isValid())
        return; // filtered out
    m_table->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    m_table->scrollTo(row);
}

// Without a filter or grouping the table reads the model itself: a proxy
// costs time on every row that arrives.
void ProblemsView::placeFilter(bool active)
{
    if (active) {
        m_filter->setSourceModel(m_model);
        m_table->setModel(m_filter);
    } else {
        m_table->setModel(m_model);
        m_filter->setSourceModel(nullptr);
    }
}

QModelIndex ProblemsView::viewIndex(int sourceIndex) const
{
    const QModelIndex row = m_model->index(m_model->rowOf(sourceIndex), 0);
    return m_table->model() == m_filter ? m_filter->mapFromSource(row) : row;
}

int ProblemsView::sourceIndex(const QModelIndex &viewRow) const
{
    const QModelIndex row = m_table->model() == m_filter ? m_filter->mapToSource(viewRow) : viewRow;
    return row.isValid() ? m_model->sourceIndex(row.row()) : -1;
}

void ProblemsView::catchUp()
{
    // One batch per turn of the event loop; the rest follows at once.
    m_sinceCatchUp.start();
    if (m_model->catchUp())
        m_catchUp.start(0);
}

void ProblemsView::updateCounts()
{
    m_counts->setText(m_model->countsText());
    m_counts->setAccessibleName(tr("Problem counts: %1").arg(m_counts->text()));
    Q_EMIT rowsChanged(m_model->rowCount());
}
