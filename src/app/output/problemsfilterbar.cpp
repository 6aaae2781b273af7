/*
 * Builds the row of filter controls and wires them straight to a ProblemsFilter, so a change takes
 * effect as it is typed or clicked. The bar keeps no filter state beyond its widgets. Their
 * starting positions must match the filter's defaults, because nothing passes them on when the bar
 * is built.
 */
#include "app/output/problemsfilterbar.h"

#include "app/output/problemsfilter.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

ProblemsFilterBar::ProblemsFilterBar(ProblemsFilter *filter, QWidget *parent)
    : QWidget(parent)
    , m_filter(filter)
{
    setObjectName(QStringLiteral("problemsFilterBar"));
    txtProblemsFilter = new QLineEdit(this);
    txtProblemsFilter->setObjectName(QStringLiteral("txtProblemsFilter"));
    txtProblemsFilter->setPlaceholderText(tr("Filter problems"));
    txtProblemsFilter->setClearButtonEnabled(true);
    chkShowErrors = toggle(QStringLiteral("chkShowErrors"), tr("Errors"), tr("Show the errors"));
    chkShowWarnings =
        toggle(QStringLiteral("chkShowWarnings"), tr("Warnings"), tr("Show the warnings"));
    chkShowNotes = toggle(QStringLiteral("chkShowNotes"), tr("Notes"), tr("Show the notes"));
    chkGroupByFile = toggle(QStringLiteral("chkGroupByFile"), tr("Group by file"),
                            tr("Show each file's problems together"));
    // Grouping starts off, as it does in the filter. The connect comes further down, so this
    // change does not call the filter.
    chkGroupByFile->setChecked(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    layout->addWidget(txtProblemsFilter, 1);
    layout->addWidget(chkShowErrors);
    layout->addWidget(chkShowWarnings);
    layout->addWidget(chkShowNotes);
    layout->addWidget(chkGroupByFile);

    connect(txtProblemsFilter, &QLineEdit::textChanged, m_filter, &ProblemsFilter::setText);
    const auto bind = [this](QToolButton *button, Diagnostic::Severity severity) {
        // With the filter as context object, the lambda is no longer called once the filter is
        // gone.
        connect(button, &QToolButton::toggled, m_filter,
                [this, severity](bool on) { m_filter->setSeverityShown(severity, on); });
    };
    bind(chkShowErrors, Diagnostic::Severity::Error);
    bind(chkShowWarnings, Diagnostic::Severity::Warning);
    bind(chkShowNotes, Diagnostic::Severity::Note);
    connect(chkGroupByFile, &QToolButton::toggled, m_filter, &ProblemsFilter::setGroupedByFile);
}

// Makes a button that starts checked, which suits the severity toggles because the filter shows
// all three at first. Callers connect it afterwards.
QToolButton *ProblemsFilterBar::toggle(const QString &name, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setChecked(true);
    button->setAutoRaise(true);
    return button;
}
