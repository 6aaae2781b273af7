#include "cli/headlessrun.h"

#include "cli/outputstream.h"
#include "cli/runinterruption.h"
#include "cli/runneroptions.h"
#include "cli/stopsignals.h"
#include "cli/terminaljobcontrol.h"
#include "core/diagnostics/runrecorder.h"

#include <QDir>

#include <cstring>

namespace {

// Tests shorten the stop's grace time through the environment; anything
// that is not a number leaves the default.
int graceFromEnvironment()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KESTRUNE_STOP_GRACE_MS", &ok);
    return ok && ms >= 0 ? ms : -1;
}

} // namespace

HeadlessRun::HeadlessRun(OutputStream &output, OutputStream &errors, QObject *parent)
    : QObject(parent)
    , m_output(output)
    , m_errors(errors)
    , m_signals(new StopSignals(this))
{
    m_output.setGiveUpCheck(&StopSignals::pending);
    m_engine.setGraceMs(graceFromEnvironment());
    connect(&m_engine, &RunEngine::echoed, this, &HeadlessRun::onEchoed);
    connect(&m_engine, &RunEngine::outputReady, this, &HeadlessRun::onOutput);
    connect(&m_engine, &RunEngine::stepEnded, this, &HeadlessRun::onStepEnded);
    connect(&m_engine, &RunEngine::problem, this, [this](const QString &message) {
        m_errors.write(RunnerOptions::programName() + QStringLiteral(": ") + message + u'\n');
    });
    connect(&m_engine, &RunEngine::summarized, this, [this](const QString &line) {
        write(m_transcript.summary(line));
        if (m_recorder)
            m_recorder->summarized(line);
    });
    connect(&m_engine, &RunEngine::finished, this, &HeadlessRun::onFinished);
    connect(m_signals, &StopSignals::received, this, &HeadlessRun::onStopSignal);
    // In the foreground of a terminal each step gets the terminal while it runs.
    m_jobControl = new TerminalJobControl(this);
    connect(&m_engine, &RunEngine::stepEnded, m_jobControl, &TerminalJobControl::onStepEnded);
    connect(&m_engine, &RunEngine::processExited, m_jobControl,
            &TerminalJobControl::onProcessExited);
    connect(m_jobControl, &TerminalJobControl::stepInterrupted, this, &HeadlessRun::onStopSignal);
}

HeadlessRun::~HeadlessRun()
{
    m_output.setGiveUpCheck(nullptr);
}

void HeadlessRun::setStepsOnTerminal(bool on, int columns, int rows)
{
    m_engine.setStepsOnTerminal(on && !m_jobControl->hasTerminal(), true);
    m_engine.setTerminalSize(columns, rows);
}

void HeadlessRun::setInterruption(RunInterruption *interruption)
{
    if (m_interruption)
        disconnect(m_interruption, nullptr, this, nullptr);
    m_interruption = interruption;
    if (interruption)
        connect(interruption, &RunInterruption::requested, this, &HeadlessRun::onInterrupted);
}

int HeadlessRun::exec(const QList<ArgumentList> &entries, bool failFast)
{
    if (m_interruption && m_interruption->isRequested())
        return 1;
    if (entries.isEmpty()) {
        write(m_transcript.banner(RunEngine::noCompilersIssue(), RunEngine::noCompilersStatus()));
        m_errors.write(RunnerOptions::programName() + QStringLiteral(": ") +
                       RunEngine::noCompilersIssue() + u' ' + RunEngine::noCompilersStatus() +
                       u'\n');
        return 1;
    }
    m_engine.setStopAtFailure(failFast);
    m_engine.start(entries);
    // Directory changes and failed starts alone end the run inside start().
    if (!m_done)
        m_loop.exec();
    return m_status;
}

void HeadlessRun::onEchoed(const QString &Issue, const QString &Success, const QString &Folder)
{
    // A "cd" step has changed the current directory already.
    if (m_recorder)
        m_recorder->echoed(Issue, Success, Folder.isEmpty() ? QDir::currentPath() : Folder);
    write(m_transcript.banner(Issue, Success, Folder));
}

void HeadlessRun::onOutput(const QByteArray &bytes)
{
    m_transcript.noteOutput(bytes);
    write(m_stripEscapes ? m_stripper.strip(bytes) : bytes);
    if (m_recorder)
        m_recorder->output(bytes);
}

void HeadlessRun::onStepEnded(const ChildOutcome &outcome)
{
    write(m_transcript.stepEnded(outcome));
    if (m_recorder)
        m_recorder->stepEnded(outcome);
}

void HeadlessRun::onFinished(const RunEngine::Summary &summary)
{
    if (m_stopSignal != 0)
        m_status = 128 + m_stopSignal;
    else
        m_status = summary.succeeded() ? 0 : 1;
    // A run whose transcript was lost must not pass as a clean one.
    if (m_status == 0 && m_outputLossReported)
        m_status = 1;
    if (m_recorder)
        m_recorder->finish();
    m_done = true;
    m_loop.quit();
}

// The engine finishes a stopped run only once nothing of the step's process
// group runs any more, so the program leaves nothing of the step behind.
void HeadlessRun::onStopSignal(int signalNumber)
{
    if (m_stopSignal != 0 || m_done)
        return;
    m_stopSignal = signalNumber;
    const char *name = ::strsignal(signalNumber);
    m_engine.stop(QStringLiteral("stopped by signal ") + QString::number(signalNumber) +
                  QStringLiteral(" (") + QString::fromLocal8Bit(name ? name : "?") + u')');
}

// The same stop as a signal's, but the program goes on: the caller starts
// the run again.
void HeadlessRun::onInterrupted(const QString &reason)
{
    if (m_stopSignal != 0 || m_done)
        return;
    m_engine.stop(reason);
}

void HeadlessRun::write(const QByteArray &bytes)
{
    if (m_output.write(QByteArrayView(bytes)) || m_outputLossReported || !m_output.isBroken())
        return;
    if (m_output.readerGone())
        return; // SIGPIPE has arrived and stops the run; nothing goes on unseen
    m_outputLossReported = true;
    m_errors.write(RunnerOptions::programName() + QStringLiteral(": cannot write the output (") +
                   m_output.brokenReason() + QStringLiteral("); the run goes on without it\n"));
}
