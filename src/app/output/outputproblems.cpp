#include "app/output/outputproblems.h"

#include "app/output/editorlauncher.h"
#include "app/output/frmexec.h"
#include "app/output/outputdiagnostics.h"
#include "app/output/outputview.h"
#include "app/output/problemsview.h"
#include "core/model/messagesink.h"
#include "core/model/titles.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace {
// The margin that holds the markers of error and warning lines, in pixels;
// the output has none until there is a problem.
constexpr int MarkerMargin = 12;
} // namespace

OutputProblems::OutputProblems(frmExec *form, const OutputDiagnostics *diagnostics, QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_diagnostics(diagnostics)
    , m_next(new QAction(tr("&Next problem"), this))
    , m_previous(new QAction(tr("P&revious problem"), this))
    , m_marks(*this)
{
    m_next->setObjectName(QStringLiteral("mnuOutputNextProblem"));
    m_next->setShortcut(QKeySequence(Qt::Key_F8));
    m_previous->setObjectName(QStringLiteral("mnuOutputPreviousProblem"));
    m_previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    for (QAction *action : {m_next, m_previous}) {
        action->setShortcutContext(Qt::WindowShortcut);
        form->addAction(action);
    }
    connect(m_next, &QAction::triggered, this, &OutputProblems::goToNext);
    connect(m_previous, &QAction::triggered, this, &OutputProblems::goToPrevious);
    connect(form->txtOutput, &OutputView::contextMenuAboutToShow, this, &OutputProblems::addToMenu);
    // The file:line part of a line with a diagnostic is a link; a
    // double-click on it, or Enter anywhere on the line, opens it.
    form->txtOutput->setLineDecorator(&m_marks);
    connect(form->txtOutput, &OutputView::linkHovered, this,
            [this](qsizetype line) { m_marks.setHoveredLine(line); });
    form->txtOutput->setLinkTest(
        [this](qsizetype line, qsizetype column) { return linkAt(line, column) >= 0; });
    form->txtOutput->setLineActivator([this](qsizetype line, qsizetype column) {
        const qsizetype index = linkAt(line, column);
        if (index < 0)
            return false;
        open(index);
        return true;
    });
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
    m_currentLine = d.outputLine;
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

bool OutputProblems::goToNext()
{
    // The nearest line after the current one; the list is in output order
    // but for the chain notes held for their error.
    const auto &all = m_diagnostics->diagnostics();
    qsizetype best = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        const qsizetype line = all[i].outputLine;
        if (line > m_currentLine && (best < 0 || line < all[size_t(best)].outputLine))
            best = qsizetype(i);
    }
    return goTo(best);
}

bool OutputProblems::goToPrevious()
{
    const auto &all = m_diagnostics->diagnostics();
    qsizetype best = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        const qsizetype line = all[i].outputLine;
        if (line < m_currentLine && (best < 0 || line > all[size_t(best)].outputLine))
            best = qsizetype(i);
    }
    return goTo(best);
}

bool OutputProblems::goTo(qsizetype index)
{
    if (!m_form || index < 0)
        return false;
    const Diagnostic &d = m_diagnostics->diagnostics()[size_t(index)];
    m_currentLine = d.outputLine;
    m_form->txtOutput->showLine(d.outputLine);
    m_form->lstProblems->selectProblem(index);
    return true;
}

const Diagnostic *OutputProblems::diagnosticOnLine(qsizetype line) const
{
    const qsizetype index = m_lines.at(line);
    return index < 0 ? nullptr : &m_diagnostics->diagnostics()[size_t(index)];
}

qsizetype OutputProblems::linkAt(qsizetype line, qsizetype column) const
{
    const qsizetype index = m_lines.at(line);
    if (index < 0)
        return -1;
    const Diagnostic &d = m_diagnostics->diagnostics()[size_t(index)];
    if (column < 0)
        return index;
    const bool onLink = d.hasFile() && d.linkLength > 0 && column >= d.linkStart &&
                        column < d.linkStart + d.linkLength;
    return onLink ? index : -1;
}

void OutputProblems::addToMenu(QMenu *menu)
{
    const bool any = !m_diagnostics->diagnostics().empty();
    m_next->setEnabled(any);
    m_previous->setEnabled(any);
    menu->addSeparator();
    menu->addAction(m_next);
    menu->addAction(m_previous);
    if (m_form)
        menu->addAction(m_form->mnuProblemsList);
}

void OutputProblems::onGrew()
{
    m_lines.catchUp(m_diagnostics->diagnostics());
    if (!m_form)
        return;
    m_form->lstProblems->noteGrowth();
    // The new marks show at once: a step's last lines are painted before
    // their diagnostics are known, and nothing else may paint them again.
    m_form->txtOutput->updateDecorations();
    if (m_shown)
        return;
    // Once: showing the list and the margin lays the window out again.
    m_shown = true;
    m_form->setProblemsShown(true);
    m_form->txtOutput->setMarkerMarginWidth(MarkerMargin);
}

void OutputProblems::onCleared()
{
    m_currentLine = -1;
    m_lines.reset();
    if (!m_form)
        return;
    // The list stays, empty, with its counts: the next run's problems show
    // in the same place, and the window does not jump back and forth.
    m_form->lstProblems->reset();
}
