/*
 * Connects the collected diagnostics with the window that lists them. The constructor hands the
 * list its data and wires the signals: growth and clearing pass through the two slots here,
 * settled goes straight to the list, and a chosen entry comes back to open() as an index into the
 * same diagnostics. m_form is a QPointer and turns null when the form is destroyed, so the slots
 * test it first; m_diagnostics is a plain pointer and has to outlive this object.
 */
#include "outputproblems.h"

#include "editorlauncher.h"
#include "frmexec.h"
#include "messagesink.h"
#include "outputdiagnostics.h"
#include "outputview.h"
#include "problemsview.h"
#include "titles.h"

OutputProblems::OutputProblems(frmExec *form, const OutputDiagnostics *diagnostics, QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_diagnostics(diagnostics)
{
    form->lstProblems->setSource(&diagnostics->diagnostics());
    connect(diagnostics, &OutputDiagnostics::grew, this, &OutputProblems::onGrew);
    connect(diagnostics, &OutputDiagnostics::cleared, this, &OutputProblems::onCleared);
    connect(diagnostics, &OutputDiagnostics::settled, form->lstProblems, &ProblemsView::catchUpNow);
    connect(form->lstProblems, &ProblemsView::problemActivated, this, &OutputProblems::open);
}

void OutputProblems::open(qsizetype index)
{
    if (!m_form || index < 0 || size_t(index) >= m_diagnostics->diagnostics().size())
        return;
    const Diagnostic &d = m_diagnostics->diagnostics()[size_t(index)];
    // The output is moved before the file is looked at, so a diagnostic that names no file still
    // leads to its line.
    m_form->txtOutput->showLine(d.outputLine);
    if (!d.hasFile())
        return;
    if (!d.fileFound()) {
        Messages::show(QStringLiteral("The file ") + d.path + QStringLiteral(" was not found."),
                       MsgButtons::Ok, MsgIcon::Exclamation, modMain::ApplicationTitle());
        return;
    }
    EditorLauncher::open(d.path, d.line, d.column);
}

void OutputProblems::onGrew()
{
    if (!m_form)
        return;
    m_form->lstProblems->noteGrowth();
    m_form->setProblemsShown(true);
}

void OutputProblems::onCleared()
{
    if (!m_form)
        return;
    m_form->lstProblems->reset();
    m_form->setProblemsShown(false);
}
