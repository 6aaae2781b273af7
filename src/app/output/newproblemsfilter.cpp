#include "app/output/newproblemsfilter.h"

#include "app/output/problemsmodel.h"
#include "app/output/problemsview.h"
#include "core/diagnostics/problemcomparison.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QTableView>

NewProblemsFilter::NewProblemsFilter(ProblemsView *view)
    : QObject(view)
    , m_view(view)
    , m_bar(new QWidget(view))
    , m_note(new QLabel(m_bar))
    , m_onlyNew(new QCheckBox(QStringLiteral("Only new"), m_bar))
{
    m_note->setObjectName(QStringLiteral("lblNewProblems"));
    m_onlyNew->setObjectName(QStringLiteral("chkOnlyNewProblems"));
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(4, 0, 4, 2);
    row->addWidget(m_note);
    row->addWidget(m_onlyNew);
    row->addStretch();
    // Under the counts, above the table.
    if (auto *layout = qobject_cast<QBoxLayout *>(view->layout()))
        layout->insertWidget(layout->indexOf(view->countsLabel()) + 1, m_bar);
    m_bar->hide();
    ProblemsModel *model = view->model();
    connect(m_onlyNew, &QCheckBox::toggled, this, &NewProblemsFilter::apply);
    connect(model, &QAbstractItemModel::modelReset, this, &NewProblemsFilter::forget);
    // Rows move when sorted and come in batches: the hidden ones follow.
    // A batch of new rows is looked at alone: each pass over the whole list
    // would cost a run of a million problems a million looks per batch.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // New rows are shown: only a filter has anything to hide.
                if (filtering())
                    applyTo(first, last + 1);
            });
    connect(model, &QAbstractItemModel::layoutChanged, this, &NewProblemsFilter::apply);
    connect(model, &ProblemsModel::sorted, this, &NewProblemsFilter::apply);
}

void NewProblemsFilter::setComparison(const ProblemComparison &comparison)
{
    m_isNew = comparison.isNew();
    m_note->setText(comparison.summary() + QStringLiteral(" since the last run"));
    m_bar->show();
    apply();
}

void NewProblemsFilter::forget()
{
    m_isNew.clear();
    m_bar->hide();
    apply();
}

bool NewProblemsFilter::filtering() const
{
    return m_onlyNew->isChecked() && !m_isNew.empty();
}

void NewProblemsFilter::apply()
{
    if (m_view)
        applyTo(0, m_view->model()->rowCount());
}

void NewProblemsFilter::applyTo(int from, int to)
{
    if (!m_view)
        return;
    const bool filter = filtering();
    // Every row is shown already.
    if (!filter && !m_anyHidden)
        return;
    ProblemsModel *model = m_view->model();
    QTableView *table = m_view->table();
    for (int row = from; row < to; ++row) {
        const size_t index = size_t(model->sourceIndex(row));
        // Notes and problems the comparison did not see stay shown.
        const bool old = filter && index < m_isNew.size() && !m_isNew[index] &&
                         model->diagnostic(int(index)).severity != Diagnostic::Severity::Note;
        table->setRowHidden(row, old);
    }
    // Showing every row leaves none hidden; filtering may hide any.
    if (filter)
        m_anyHidden = true;
    else if (from == 0 && to >= model->rowCount())
        m_anyHidden = false;
}
