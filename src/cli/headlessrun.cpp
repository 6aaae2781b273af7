#include "headlessrun.h"

#include "groupprobe.h"
#include "groupstopper.h"
#include "outputstream.h"
#include "runneroptions.h"
#include "runrecorder.h"
#include "stopsignals.h"

#include <QDir>

#include <csignal>
#include <cstring>
#include <ctime>

namespace {

// How often a stopped step's process group is looked at until it is gone.
constexpr long GroupPollMs = 10;
// How long a SIGKILL is given to take effect before the program ends anyway.
constexpr qint64 KillEffectMs = 1000;

} // namespace

HeadlessRun::HeadlessRun(OutputStream &output, OutputStream &errors, QObject *parent)
    : QObject(parent)
    , m_output(output)
    , m_errors(errors)
    , m_signals(new StopSignals(this))
{
    m_output.setGiveUpCheck(&StopSignals::pending);
    connect(&m_sequence, &RunSequence::echoed, this, &HeadlessRun::onEchoed);
    connect(&m_sequence, &RunSequence::outputReady, this, &HeadlessRun::onOutput);
    connect(&m_sequence, &RunSequence::stepEnded, this, &HeadlessRun::onStepEnded);
    connect(&m_sequence, &RunSequence::problem, this, [this](const QString &message) {
        m_errors.write(RunnerOptions::programName() + QStringLiteral(": ") + message + u'\n');
    });
    connect(&m_sequence, &RunSequence::finished, this, &HeadlessRun::onFinished);
    connect(m_signals, &StopSignals::received, this, &HeadlessRun::onStopSignal);
}

HeadlessRun::~HeadlessRun()
{
    m_output.setGiveUpCheck(nullptr);
}

int HeadlessRun::exec(const QList<ArgumentList> &entries, bool failFast)
{
    if (entries.isEmpty()) {
        write(
            m_transcript.banner(RunSequence::noCompilersIssue(), RunSequence::noCompilersStatus()));
        m_errors.write(RunnerOptions::programName() + QStringLiteral(": ") +
                       RunSequence::noCompilersIssue() + u' ' + RunSequence::noCompilersStatus() +
                       u'\n');
        return 1;
    }
    m_sequence.setStopAtFailure(failFast);
    m_sequence.start(entries);
    // Directory changes and failed starts alone end the run inside start().
    if (!m_done)
        m_loop.exec();
    return m_status;
}

void HeadlessRun::onEchoed(const QString &Issue, const QString &Success)
{
    // A "cd" step has changed the current directory already.
    if (m_recorder)
        m_recorder->echoed(Issue, Success, QDir::currentPath());
    write(m_transcript.banner(Issue, Success));
}

void HeadlessRun::onOutput(const QByteArray &bytes)
{
    m_transcript.noteOutput(bytes);
    write(bytes);
    if (m_recorder)
        m_recorder->output(bytes);
}

void HeadlessRun::onStepEnded(const ChildOutcome &outcome)
{
    write(m_transcript.stepEnded(outcome));
    if (m_recorder)
        m_recorder->stepEnded(outcome);
}

void HeadlessRun::onFinished(const RunSequence::Summary &summary)
{
    if (m_stopSignal != 0) {
        awaitStoppedGroup();
        m_status = 128 + m_stopSignal;
    } else {
        m_status = summary.succeeded() ? 0 : 1;
    }
    if (m_recorder)
        m_recorder->finish();
    m_done = true;
    m_loop.quit();
}

void HeadlessRun::onStopSignal(int signalNumber)
{
    if (m_stopSignal != 0 || m_done)
        return;
    m_stopSignal = signalNumber;
    m_stoppedGroup = m_sequence.processId();
    m_sinceStop.start();
    const char *name = ::strsignal(signalNumber);
    m_sequence.stop(QStringLiteral("stopped by signal ") + QString::number(signalNumber) +
                    QStringLiteral(" (") + QString::fromLocal8Bit(name ? name : "?") + u')');
}

// The step ends when its output ends; members of its group that closed the
// output may still be running. They had SIGTERM; once the grace time is over
// they get SIGKILL, so that the program leaves nothing of the step behind.
void HeadlessRun::awaitStoppedGroup()
{
    if (m_stoppedGroup <= 0)
        return;
    const pid_t group = pid_t(m_stoppedGroup);
    bool killed = false;
    // After the SIGKILL, only until it has taken effect.
    const qint64 deadline = GroupStopper::DefaultGraceMs + KillEffectMs;
    while (GroupProbe::hasLiveMember(group) && m_sinceStop.elapsed() < deadline) {
        if (!killed && m_sinceStop.elapsed() >= GroupStopper::DefaultGraceMs) {
            ::kill(-group, SIGKILL);
            killed = true;
        }
        timespec pause{0, GroupPollMs * 1000000L};
        ::nanosleep(&pause, nullptr);
    }
}

void HeadlessRun::write(const QByteArray &bytes)
{
    if (m_output.write(QByteArrayView(bytes)) || m_outputLossReported || !m_output.isBroken())
        return;
    m_outputLossReported = true;
    m_errors.write(RunnerOptions::programName() + QStringLiteral(": cannot write the output (") +
                   m_output.brokenReason() + QStringLiteral("); the run goes on without it\n"));
}
