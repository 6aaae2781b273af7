/*
 * Walks the run list with advance(), which carries out directory changes and failed starts in a
 * loop and returns as soon as a process has started. The child's finished signal then reaches
 * onStepFinished(), which counts a failure and calls advance() again. The loop leaves through
 * end() when no entry is left or mayContinue() refuses the next one. m_next and m_summary carry
 * the state between these calls.
 */
#include "runsequence.h"

#include "banner.h"
#include "childprocess.h"
#include "directorychange.h"
#include "runstep.h"

namespace {

bool failed(const ChildOutcome &outcome)
{
    switch (outcome.end) {
    case ChildOutcome::End::Exited:
        return outcome.exitCode != 0;
    case ChildOutcome::End::Signalled:
        return true;
    case ChildOutcome::End::StillRunning:
        break;
    }
    return false;
}

} // namespace

RunSequence::RunSequence(QObject *parent)
    : QObject(parent)
    , m_child(new ChildProcess(this))
{
    connect(m_child, &ChildProcess::outputReady, this, &RunSequence::outputReady);
    connect(m_child, &ChildProcess::finished, this, &RunSequence::onStepFinished);
}

RunSequence::~RunSequence() = default;

QString RunSequence::noCompilersIssue()
{
    return QStringLiteral("No compilers to run!");
}

QString RunSequence::noCompilersStatus()
{
    return QStringLiteral("Please select some...");
}

QString RunSequence::stoppedIssue()
{
    return QStringLiteral("Run stopped");
}

QString RunSequence::stoppedByUser()
{
    return QStringLiteral("stopped by the user");
}

QString RunSequence::endedAtFailureIssue()
{
    return QStringLiteral("Run ended at the first failing step");
}

void RunSequence::start(const QList<ArgumentList> &entries)
{
    if (m_running)
        return;
    m_entries = entries;
    m_next = 0;
    m_summary = Summary();
    // Set before advance(), which may reach end() and reset it within this call.
    m_running = true;
    advance();
}

void RunSequence::stop(const QString &reason)
{
    if (!m_running || m_summary.stopped)
        return;
    // Set before the child is stopped, so that the advance() after its end starts nothing more. A
    // second stop() returns above and the first reason stays.
    m_summary.stopped = true;
    m_stopReason = reason.isEmpty() ? stoppedByUser() : reason;
    m_child->stop();
}

qint64 RunSequence::processId() const
{
    return m_child->processId();
}

bool RunSequence::mayContinue() const
{
    return !m_summary.stopped && !(m_stopAtFailure && m_summary.failedSteps > 0);
}

// Carries out entries until one has started a process (its end resumes the
// walk) or none is left.
void RunSequence::advance()
{
    // Asked before each entry, so a failed directory change or start can end the run here without
    // any process having ended.
    while (m_next < m_entries.size() && mayContinue()) {
        const ArgumentList &entry = m_entries.at(m_next++);
        if (RunStep::isDirectoryChange(entry)) {
            changeDirectory(entry);
        } else if (startProcess(entry)) {
            return;
        }
    }
    end();
}

void RunSequence::changeDirectory(const ArgumentList &entry)
{
    const QString status = DirectoryChange::change(RunStep::directoryOf(entry));
    // The status text for error 0 is the mark of success; any other text counts as a failed step.
    if (status != DirectoryChange::status(0, QString()))
        ++m_summary.failedSteps;
    Q_EMIT echoed(RunStep::directoryIssue(entry), status);
}

bool RunSequence::startProcess(const ArgumentList &entry)
{
    const ChildProcess::StartResult started = m_child->start(entry.Items());
    if (started.started()) {
        Q_EMIT echoed(entry.JoinedText(), Banner::startSucceeded());
        return true;
    }
    ++m_summary.failedSteps;
    if (started.failure == ChildProcess::Failure::Pipe)
        Q_EMIT problem(Banner::pipeFailed(started.error));
    Q_EMIT echoed(entry.JoinedText(), Banner::startFailed(started.error));
    return false;
}

void RunSequence::onStepFinished(const ChildOutcome &outcome)
{
    // Counted before advance(), because mayContinue() reads the count.
    if (failed(outcome))
        ++m_summary.failedSteps;
    Q_EMIT stepEnded(outcome);
    advance();
}

void RunSequence::end()
{
    if (m_summary.stopped) {
        // A stop takes precedence over a failure. Otherwise m_next tells whether entries were left
        // out: if entry 3 of 5 fails with stop at failure on, m_next is 3 and the banner is shown;
        // if entry 5 fails, nothing was left out and it is not.
        Q_EMIT echoed(stoppedIssue(), m_stopReason);
    } else if (m_next < m_entries.size()) {
        m_summary.endedAtFailure = true;
        Q_EMIT echoed(endedAtFailureIssue(), QString());
    }
    m_entries.clear();
    m_running = false;
    Q_EMIT finished(m_summary);
}
