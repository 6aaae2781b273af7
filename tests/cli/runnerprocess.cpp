/*
 * Starts kestrune-run or a shell script as a child process and gathers what it left behind. run()
 * and runShell() differ in what they start and feed; both hand the process to finish(), which
 * waits, kills it on a timeout and fills a RunnerResult. maskDurations() stands apart and works on
 * output already gathered.
 */
#include "runnerprocess.h"

#include <QRegularExpression>

namespace RunnerProcess {

namespace {

const int RunTimeoutMs = 120000;

RunnerResult finish(QProcess &process)
{
    RunnerResult result;
    result.finished = process.waitForFinished(RunTimeoutMs);
    if (!result.finished)
        process.kill();
    // Waits for the killed process to end before its status and output are read.
    process.waitForFinished();
    result.exitStatus = process.exitStatus();
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

} // namespace

QString runner()
{
    return QStringLiteral(KESTRUNE_RUN);
}

QString child()
{
    return QStringLiteral(KESTRUNE_TEST_CHILD);
}

RunnerResult run(const QStringList &arguments, const QString &workingDirectory)
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(runner(), arguments);
    return finish(process);
}

RunnerResult runShell(const QByteArray &script, const QString &workingDirectory)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral("/bin/sh"), {});
    process.write(script);
    // sh reads its script until end of input; with the pipe open it would wait for more.
    process.closeWriteChannel();
    return finish(process);
}

QByteArray maskDurations(const QByteArray &output)
{
    // Latin-1 keeps every byte as it is, also in output that is not UTF-8.
    static const QRegularExpression duration(QStringLiteral(" after \\d+\\.\\d\\d s"));
    return QString::fromLatin1(output).replace(duration, QStringLiteral(" after T s")).toLatin1();
}

} // namespace RunnerProcess
