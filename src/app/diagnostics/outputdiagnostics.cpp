/*
 * Drives a scanner over the text of a run and signals when its diagnostics grow or are cleared. A
 * banner closes an open step and may begin the next, output is fed to the scanner, and stepEnded
 * closes the step. Text reaches the scanner in call order, either fed or skipped, even with
 * recognition off.
 */
#include "outputdiagnostics.h"

#include "banner.h"
#include "runrecorder.h"

#include <QDir>

OutputDiagnostics::OutputDiagnostics(QObject *parent)
    : QObject(parent)
{}

void OutputDiagnostics::clear()
{
    const bool hadAny = !m_scanner.diagnostics().empty();
    m_scanner.clear();
    // A step banner increments before use, so numbering restarts at 0.
    m_step = -1;
    m_inStep = false;
    if (hadAny)
        Q_EMIT cleared();
}

void OutputDiagnostics::banner(const QString &Issue, const QString &Success, QByteArrayView shown)
{
    const size_t before = m_scanner.diagnostics().size();
    if (m_inStep)
        stepEnded();
    if (!RunRecorder::isRunBanner(Issue)) {
        ++m_step;
        const bool directoryChange =
            Issue == QLatin1String("cd") || Issue.startsWith(QLatin1String("cd "));
        // A directory change or a failed start still takes a step number but begins no scan.
        if (Success == Banner::startSucceeded() && !directoryChange) {
            m_scanner.beginStep(m_step, QDir::currentPath());
            m_inStep = true;
        }
    }
    m_scanner.skip(shown);
    noteGrowth(before);
}

void OutputDiagnostics::output(QByteArrayView bytes)
{
    if (!m_recognition) {
        m_scanner.skip(bytes);
        return;
    }
    const size_t before = m_scanner.diagnostics().size();
    m_scanner.feed(bytes);
    noteGrowth(before);
}

void OutputDiagnostics::stepEnded()
{
    // A step already closed, or never begun in the scanner, emits no settled.
    if (!m_inStep)
        return;
    m_inStep = false;
    const size_t before = m_scanner.diagnostics().size();
    m_scanner.endStep();
    noteGrowth(before);
    Q_EMIT settled();
}

void OutputDiagnostics::shown(QByteArrayView bytes)
{
    m_scanner.skip(bytes);
}

void OutputDiagnostics::noteGrowth(size_t before)
{
    if (m_scanner.diagnostics().size() != before)
        Q_EMIT grew();
}
