#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class ProblemComparison;
class ProblemsView;
class QCheckBox;
class QLabel;
class QWidget;

// The problems list's comparison with the last run: a line under the counts
// ("2 new, 1 gone since the last run") and "Only new", which hides the rows
// of problems the last run had too. Shown once a run has been compared,
// hidden again when the list is emptied for the next run.
class NewProblemsFilter : public QObject
{
    Q_OBJECT

public:
    explicit NewProblemsFilter(ProblemsView *view);

    // The outcome of the run the list shows, against the last run.
    void setComparison(const ProblemComparison &comparison);

    QLabel *noteLabel() const { return m_note; }
    QCheckBox *onlyNewBox() const { return m_onlyNew; }

private:
    void forget();
    // Hides the old rows among rows [from, to) while "Only new" filters, or
    // shows them again; the whole list unless told.
    void apply();
    void applyTo(int from, int to);
    bool filtering() const;

    QPointer<ProblemsView> m_view;
    QWidget *m_bar;
    QLabel *m_note;
    QCheckBox *m_onlyNew;
    std::vector<bool> m_isNew; // by the source index of a problem
    // Whether some row may be hidden: without, a list that only shows every
    // row needs no look at any of them as rows pour in.
    bool m_anyHidden = false;
};
