/*
 * Passes the events of a run on to a transcript and a diagnostics scanner, and keeps a record of
 * each echoed step. A step opens with echoed() or beginUnframed(), takes its bytes through
 * output() and closes with stepEnded(); the other events close one left open. Text that the
 * transcript makes itself is skipped in the scanner, so it is not read as tool output.
 */
#include "core/diagnostics/runrecorder.h"

#include "core/run/runengine.h"

bool RunRecorder::Step::failed() const
{
    if (!started())
        return true;
    // A step still running has not failed, and a started directory change does not count as
    // failed.
    return !directoryChange && ended && outcome.failed();
}

bool RunRecorder::isRunBanner(const QString &Issue)
{
    return Issue == RunEngine::stoppedIssue() || Issue == RunEngine::endedAtFailureIssue() ||
           Issue == RunEngine::noCompilersIssue();
}

void RunRecorder::echoed(const QString &Issue, const QString &Success, const QString &directory)
{
    closeStep();
    const QByteArray banner = m_transcript.banner(Issue, Success);
    if (isRunBanner(Issue)) {
        m_scanner.skip(banner);
        return;
    }
    Step step;
    step.commandLine = Issue;
    step.status = Success;
    step.directory = directory;
    // The blank after "cd" keeps out programs whose names merely begin with these letters.
    step.directoryChange = Issue == QLatin1String("cd") || Issue.startsWith(QLatin1String("cd "));
    m_steps.append(step);
    m_scanner.beginStep(int(m_steps.size()) - 1, directory, Issue);
    m_scanner.skip(banner);
    // Only a started program has output and an end still to come.
    m_stepOpen = step.started() && !step.directoryChange;
    if (!m_stepOpen)
        m_scanner.endStep();
}

void RunRecorder::beginUnframed(const QString &directory)
{
    closeStep();
    // The index -1 stands for output without an entry in m_steps.
    m_scanner.beginStep(-1, directory);
    m_stepOpen = true;
}

void RunRecorder::output(QByteArrayView bytes)
{
    m_transcript.noteOutput(bytes);
    // With recognition off the scanner is still told of the bytes, but does not read them for
    // diagnostics.
    if (m_recognition)
        m_scanner.feed(bytes);
    else
        m_scanner.skip(bytes);
    if (m_steps.isEmpty())
        return;
    Step &step = m_steps.last();
    step.outputBytes += bytes.size();
    step.outputTail.append(bytes);
    // Cutting only beyond twice TailBytes saves moving the tail for each small chunk; stepEnded()
    // trims it to the final size.
    if (step.outputTail.size() > 2 * TailBytes)
        step.outputTail.remove(0, step.outputTail.size() - TailBytes);
}

void RunRecorder::stepEnded(const ChildOutcome &outcome)
{
    // Must run before closeStep(), which clears m_stepOpen.
    if (!m_steps.isEmpty() && m_stepOpen) {
        Step &step = m_steps.last();
        step.ended = true;
        step.outcome = outcome;
        if (step.outputTail.size() > TailBytes)
            step.outputTail.remove(0, step.outputTail.size() - TailBytes);
    }
    closeStep();
    m_scanner.skip(m_transcript.stepEnded(outcome));
}

void RunRecorder::summarized(const QString &line)
{
    closeStep();
    m_scanner.skip(m_transcript.summary(line));
}

void RunRecorder::finish()
{
    closeStep();
}

void RunRecorder::closeStep()
{
    // Makes repeated calls harmless, as when finish() follows stepEnded(): endStep() runs once for
    // an open step.
    if (!m_stepOpen)
        return;
    m_stepOpen = false;
    m_scanner.endStep();
}
