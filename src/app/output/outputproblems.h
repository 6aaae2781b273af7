#pragma once

#include "app/output/problemlines.h"
#include "app/output/problemmarks.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class frmExec;
class OutputDiagnostics;
struct Diagnostic;

// Keeps the output window's problems list in step with the diagnostics of
// the shown text: shows it once there are some (and keeps it from then on,
// emptied with the text), and opens a chosen diagnostic: the output shows its line and the
// editor its file (a file that was not found is said so instead).
class OutputProblems : public QObject
{
    Q_OBJECT

public:
    OutputProblems(frmExec *form, const OutputDiagnostics *diagnostics, QObject *parent = nullptr);

    // Shows diagnostic index's line in the output and opens its file in the
    // editor.
    void open(qsizetype index);
    // F8 and Shift+F8: selects the output line of the next (previous)
    // diagnostic after (before) the one last gone to, scrolls it into view
    // and selects its row in the list. False when there is none.
    bool goToNext();
    bool goToPrevious();

    // The diagnostic shown on output line, or nullptr.
    const Diagnostic *diagnosticOnLine(qsizetype line) const;

    QAction *nextAction() const { return m_next; }
    QAction *previousAction() const { return m_previous; }

private:
    void onGrew();
    void onCleared();
    void addToMenu(QMenu *menu);
    // The diagnostic whose link is at line and column (-1: anywhere on the
    // line); -1 for none.
    qsizetype linkAt(qsizetype line, qsizetype column) const;
    bool goTo(qsizetype index);

    QPointer<frmExec> m_form;
    const OutputDiagnostics *m_diagnostics;
    QAction *m_next;
    QAction *m_previous;
    // The output line last gone to; -1 before the first.
    qsizetype m_currentLine = -1;
    ProblemLines m_lines;
    ProblemMarks m_marks;
    bool m_shown = false;
};
