/*
 * Walks a list of entries one at a time, driven by the signals of a single ChildProcess. begin()
 * resets the state and calls advance(), which carries out entries in a loop until one starts a
 * process; onStepFinished() then counts the outcome and calls advance() again. When no entry is
 * left, or mayContinue() refuses the next one, end() closes the run. After a stop, end() may have
 * to wait for onStoppedGroupGone() before it reports anything. m_summary is shared by all of
 * these: its failure count and stopped flag decide whether the walk goes on.
 */
#include "core/run/runengine.h"

#include "core/run/banner.h"
#include "core/run/childprocess.h"
#include "core/run/directorychange.h"
#include "core/run/runstep.h"

#include <QDir>

namespace {

QString counted(int count, const char *one, const char *many)
{
    return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
}

} // namespace

RunEngine::RunEngine(QObject *parent)
    : QObject(parent)
    , m_child(new ChildProcess(this))
{
    // The first two signals are passed on unchanged; the last two drive the walk and the end of a
    // run.
    connect(m_child, &ChildProcess::outputReady, this, &RunEngine::outputReady);
    connect(m_child, &ChildProcess::exited, this, &RunEngine::processExited);
    connect(m_child, &ChildProcess::finished, this, &RunEngine::onStepFinished);
    connect(m_child, &ChildProcess::stoppedGroupGone, this, &RunEngine::onStoppedGroupGone);
}

RunEngine::~RunEngine() = default;

void RunEngine::setGraceMs(int graceMs)
{
    m_child->setStopGraceMs(graceMs);
}

QString RunEngine::noCompilersIssue()
{
    return QStringLiteral("No compilers to run!");
}

QString RunEngine::noCompilersStatus()
{
    return QStringLiteral("Please select some...");
}

QString RunEngine::stoppedIssue()
{
    return QStringLiteral("Run stopped");
}

QString RunEngine::stoppedByUser()
{
    return QStringLiteral("stopped by the user");
}

QString RunEngine::endedAtFailureIssue()
{
    return QStringLiteral("Run ended at the first failing step");
}

QString RunEngine::summaryLine(const Summary &summary)
{
    // 1250 ms, three steps and one failure give "# run ended after 1.25 s: 3 steps ran, 1 failed";
    // a count of 1 takes the singular.
    return QStringLiteral("# run ended after ") +
           QString::number(double(summary.durationMs) / 1000.0, 'f', 2) + QStringLiteral(" s: ") +
           counted(summary.steps, "step ran", "steps ran") + QStringLiteral(", ") +
           QString::number(summary.failedSteps) + QStringLiteral(" failed");
}

QString RunEngine::outcomeCaption(const Summary &summary)
{
    QString text = counted(summary.steps, "step", "steps") + QStringLiteral(", ") +
                   QString::number(summary.failedSteps) + QStringLiteral(" failed");
    if (summary.stopped)
        text += QStringLiteral(", stopped");
    return text;
}

bool RunEngine::start(const QList<ArgumentList> &entries)
{
    m_stepIssue.clear();
    return begin(entries, Mode::Run);
}

bool RunEngine::startStep(const ArgumentList &entry, const QString &issue)
{
    if (m_running)
        return false;
    m_stepIssue = issue;
    return begin({entry}, Mode::Step);
}

bool RunEngine::begin(const QList<ArgumentList> &entries, Mode mode)
{
    if (m_running)
        return false;
    m_entries = entries;
    m_next = 0;
    m_summary = Summary();
    m_mode = mode;
    m_stoppedGroup = 0;
    m_ending = false;
    // Set before started() goes out, so a directly connected slot that calls start() is refused,
    // and one that calls stop() ends the run before its first entry.
    m_running = true;
    m_clock.start();
    Q_EMIT started();
    advance();
    return true;
}

void RunEngine::stop(const QString &reason)
{
    // Only the first stop of a run counts, so a later call cannot replace its reason.
    if (!m_running || m_summary.stopped)
        return;
    m_summary.stopped = true;
    m_stopReason = reason.isEmpty() ? stoppedByUser() : reason;
    if (!m_child->isRunning())
        return; // between two entries: the walk ends by itself
    // Noted before the child is told to stop, so that onStoppedGroupGone() recognises the group
    // even if its signal comes from within that call.
    m_stoppedGroup = m_child->processId();
    m_child->stop();
}

void RunEngine::setStepsOnTerminal(bool on, bool inputEnded)
{
    m_child->setOnTerminal(on);
    m_child->setTerminalInputEnded(inputEnded);
}

bool RunEngine::stepsOnTerminal() const
{
    return m_child->isOnTerminal();
}

void RunEngine::setTerminalSize(int columns, int rows)
{
    m_child->setTerminalSize(columns, rows);
}

PseudoTerminal *RunEngine::stepTerminal() const
{
    return m_child->terminal();
}

bool RunEngine::isStepRunning() const
{
    return m_child->isRunning();
}

qint64 RunEngine::processId() const
{
    return m_child->processId();
}

bool RunEngine::mayContinue() const
{
    // In Step mode a failure never ends the walk early; there is only one entry anyway.
    const bool failureEnds = m_mode == Mode::Run && m_stopAtFailure && m_summary.failedSteps > 0;
    return !m_summary.stopped && !failureEnds;
}

// Carries out entries until one has started a process (its end resumes the
// walk) or none is left.
void RunEngine::advance()
{
    while (m_next < m_entries.size() && mayContinue()) {
        // m_next moves on before the entry is carried out, so in end() it counts the entries
        // already taken.
        const ArgumentList &entry = m_entries.at(m_next++);
        ++m_summary.steps;
        // In Step mode an entry that starts with "cd" goes to startProcess() like any other
        // program.
        if (m_mode == Mode::Run && RunStep::isDirectoryChange(entry)) {
            changeDirectory(entry);
        } else if (startProcess(entry)) {
            return;
        }
    }
    end();
}

void RunEngine::changeDirectory(const ArgumentList &entry)
{
    const QString status = DirectoryChange::change(RunStep::directoryOf(entry));
    // Success is recognised by its text: a status that differs from the one for error 0 counts as
    // a failure.
    if (status != DirectoryChange::status(0, QString()))
        ++m_summary.failedSteps;
    Q_EMIT echoed(RunStep::directoryIssue(entry), status, QDir::currentPath());
}

bool RunEngine::startProcess(const ArgumentList &entry)
{
    const ChildProcess::StartResult started = m_child->start(entry.Items());
    const QString issue = m_mode == Mode::Step ? m_stepIssue : entry.JoinedText();
    if (started.started()) {
        Q_EMIT processStarted(m_child->processId());
        Q_EMIT echoed(issue, Banner::startSucceeded(), QDir::currentPath());
        return true;
    }
    // A failed start is counted here because no stepEnded() will follow it; returning false lets
    // the loop in advance() go on to the next entry at once.
    ++m_summary.failedSteps;
    const bool pipes = started.failure == ChildProcess::Failure::Pipe;
    Q_EMIT processNotStarted(started.error, pipes);
    if (pipes)
        Q_EMIT problem(Banner::pipeFailed(started.error));
    Q_EMIT echoed(issue, Banner::startFailed(started.error), QDir::currentPath());
    return false;
}

void RunEngine::onStepFinished(const ChildOutcome &outcome)
{
    // Counted before advance(), whose mayContinue() reads the number to decide whether another
    // entry may begin.
    if (outcome.failed())
        ++m_summary.failedSteps;
    Q_EMIT stepEnded(outcome);
    advance();
}

void RunEngine::onStoppedGroupGone(qint64 group)
{
    // Ignores a group other than the one this run stopped, such as a late report after begin() has
    // reset the number to 0.
    if (group != m_stoppedGroup)
        return;
    m_stoppedGroup = 0;
    // The step's end and the group's end may come in either order. If the group goes first, only
    // the number is cleared and end() later passes straight through; if the step ended first,
    // end() is waiting and is called again here.
    if (m_ending)
        end();
}

void RunEngine::end()
{
    // A stopped step's group may outlive its output; the run is over only
    // once nothing of it runs.
    m_ending = true;
    // m_running stays true during this wait, so no new run can begin while the stopped group
    // lives.
    if (m_stoppedGroup != 0)
        return;
    m_summary.durationMs = m_clock.elapsed();
    if (m_mode == Mode::Run) {
        if (m_summary.stopped) {
            // With three entries and a failure at the second, m_next is 2 and the failure banner
            // appears; a failure at the third leaves nothing out, so there is none. A stop takes
            // precedence over both.
            Q_EMIT echoed(stoppedIssue(), m_stopReason, QString());
        } else if (m_next < m_entries.size()) {
            m_summary.endedAtFailure = true;
            Q_EMIT echoed(endedAtFailureIssue(), QString(), QString());
        }
        Q_EMIT summarized(summaryLine(m_summary));
    }
    m_entries.clear();
    m_ending = false;
    m_running = false;
    Q_EMIT finished(m_summary);
}
