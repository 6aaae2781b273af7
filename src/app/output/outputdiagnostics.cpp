/*
 * Splits what the output window shows into numbered steps and passes the bytes to one scanner, to
 * be read for diagnostics or merely skipped. A banner can open a step, output() feeds it, and the
 * next banner, a new pass or stepEnded() closes it. Calls must follow the order of the text, since
 * m_step and m_inStep describe the current place in it.
 */
#include "app/output/outputdiagnostics.h"

#include "core/diagnostics/runrecorder.h"
#include "core/diagnostics/userpatternstore.h"
#include "core/run/banner.h"

#include <QDir>

OutputDiagnostics::OutputDiagnostics(QObject *parent)
    : QObject(parent)
{
    connect(&m_scanner, &BackgroundScanner::grew, this, &OutputDiagnostics::grew);
    connect(&m_scanner, &BackgroundScanner::stepEnded, this, &OutputDiagnostics::settled);
    connect(&m_scanner, &BackgroundScanner::caughtUp, this, &OutputDiagnostics::caughtUp);
}

void OutputDiagnostics::clear()
{
    // Asked before the scanner is emptied; cleared() is not sent for a list that was already
    // empty.
    const bool hadAny = !m_scanner.diagnostics().empty();
    m_scanner.clear(QDir::currentPath());
    // Patterns changed in the preferences count from the next run on.
    m_scanner.setUserPatterns(UserPatternStore::load());
    m_step = -1;
    m_inStep = false;
    if (hadAny)
        Q_EMIT cleared();
}

void OutputDiagnostics::banner(const QString &Issue, const QString &Success,
                               const QByteArray &shown)
{
    if (m_inStep)
        stepEnded();
    // A run's own banner takes no step number. After clear(), "cd src" becomes step 0 without
    // beginStep(), and a started "make" becomes step 1.
    if (!RunRecorder::isRunBanner(Issue)) {
        ++m_step;
        const bool directoryChange =
            Issue == QLatin1String("cd") || Issue.startsWith(QLatin1String("cd "));
        if (Success == Banner::startSucceeded() && !directoryChange) {
            // The folder now: a "cd" step changes it before the next banner.
            m_scanner.beginStep(m_step, QDir::currentPath(), Issue);
            m_inStep = true;
        }
    }
    m_scanner.skip(shown);
}

void OutputDiagnostics::beginPass(const QString &name)
{
    if (m_inStep)
        stepEnded();
    m_scanner.beginPass(name);
}

void OutputDiagnostics::output(const QByteArray &bytes)
{
    if (m_recognition)
        m_scanner.feed(bytes);
    else
        m_scanner.skip(bytes);
}

void OutputDiagnostics::stepEnded()
{
    // Several callers may end a step; the flag allows at most one endStep() per beginStep().
    if (!m_inStep)
        return;
    m_inStep = false;
    m_scanner.endStep();
}

void OutputDiagnostics::shown(const QByteArray &bytes)
{
    m_scanner.skip(bytes);
}
