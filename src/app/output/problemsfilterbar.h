#pragma once

#include <QWidget>

class ProblemsFilter;
class QLineEdit;
class QToolButton;

// The line above the problems list: a filter text, toggles that show or
// hide errors, warnings and notes, and "Group by file". It drives a
// ProblemsFilter.
class ProblemsFilterBar : public QWidget
{
    Q_OBJECT

public:
    ProblemsFilterBar(ProblemsFilter *filter, QWidget *parent = nullptr);

    QLineEdit *txtProblemsFilter;
    QToolButton *chkShowErrors;
    QToolButton *chkShowWarnings;
    QToolButton *chkShowNotes;
    QToolButton *chkGroupByFile;

private:
    QToolButton *toggle(const QString &name, const QString &text, const QString &tip);

    ProblemsFilter *m_filter;
};
