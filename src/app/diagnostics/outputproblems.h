#pragma once

#include <QObject>
#include <QPointer>

class frmExec;
class OutputDiagnostics;
struct Diagnostic;

// Keeps the output window's problems list in step with the diagnostics of
// the shown text: shows it once there are some, hides it when the text is
// cleared, and opens a chosen diagnostic: the output shows its line and the
// editor its file (a file that was not found is said so instead).
class OutputProblems : public QObject
{
    Q_OBJECT

public:
    OutputProblems(frmExec *form, const OutputDiagnostics *diagnostics, QObject *parent = nullptr);

    // Shows diagnostic index's line in the output and opens its file in the
    // editor.
    void open(qsizetype index);

private:
    void onGrew();
    void onCleared();

    QPointer<frmExec> m_form;
    const OutputDiagnostics *m_diagnostics;
};
