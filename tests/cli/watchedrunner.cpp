/*
 * Runs the watching runner as a child process in a temporary folder and gathers its two output
 * streams in separate buffers. Signals fill these buffers, so a test waits with calls that keep
 * the event loop going, such as QTest::qWaitFor.
 */
#include "watchedrunner.h"

#include "runnerprocess.h"
#include "testproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

WatchedRunner::WatchedRunner()
{
    m_runner.setWorkingDirectory(m_dir.path());
    m_runner.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&m_runner, &QProcess::readyReadStandardOutput, this,
            [this] { m_output += m_runner.readAllStandardOutput(); });
    connect(&m_runner, &QProcess::readyReadStandardError, this,
            [this] { m_errors += m_runner.readAllStandardError(); });
}

WatchedRunner::~WatchedRunner()
{
    // Members are destroyed in reverse order, the buffers before m_runner, so the process has to
    // be over while the lambdas can still append to them.
    if (m_runner.state() != QProcess::NotRunning) {
        m_runner.kill();
        m_runner.waitForFinished();
    }
}

bool WatchedRunner::touch(const QString &relative, const QByteArray &text)
{
    const QString path = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // WriteOnly truncates, so a second touch replaces the old text.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool WatchedRunner::start(const TestProject &project, const QStringList &options,
                          const QProcessEnvironment &environment)
{
    const QString path = m_dir.filePath(QStringLiteral("watch.kst"));
    if (!project.save(path))
        return false;
    m_runner.setProcessEnvironment(environment);
    m_runner.start(RunnerProcess::runner(),
                   QStringList{QStringLiteral("--watch")} + options + QStringList{path});
    return m_runner.waitForStarted();
}

bool WatchedRunner::endWithCtrlC()
{
    ::kill(pid_t(m_runner.processId()), SIGINT);
    // 130 is 128 plus SIGINT's number 2. NormalExit demands that the runner returns this status
    // itself instead of dying from the signal.
    return m_runner.waitForFinished(10000) && m_runner.exitStatus() == QProcess::NormalExit &&
           m_runner.exitCode() == 130;
}
