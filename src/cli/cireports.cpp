#include "cli/cireports.h"

#include "cli/diagnosticjson.h"
#include "cli/githubannotations.h"
#include "cli/junitreport.h"
#include "cli/outputstream.h"
#include "cli/problemreport.h"
#include "cli/runneroptions.h"
#include "core/diagnostics/logreader.h"
#include "core/diagnostics/problemcomparison.h"
#include "core/diagnostics/runrecorder.h"
#include "core/project/fileaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace CiReports {

namespace {

bool readLog(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file;
    const bool opened = path == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void writeLines(const RunRecorder &recorder, OutputStream &stream,
                QByteArray (*format)(const Diagnostic &))
{
    QByteArray text;
    for (const Diagnostic &d : recorder.diagnostics())
        text += format(d);
    stream.write(QByteArrayView(text));
}

QByteArray problemLine(const Diagnostic &d)
{
    return ProblemReport::line(d).toUtf8();
}

QByteArray annotationLine(const Diagnostic &d)
{
    return GithubAnnotations::command(d).toUtf8();
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool statOf(const QString &path, struct stat *info)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), info) == 0;
}

bool statOf(int fd, struct stat *info)
{
    return ::fstat(fd, info) == 0;
}

} // namespace

QString reportPathRefusal(const RunnerOptions &options)
{
    if (options.junitPath.isEmpty())
        return {};
    struct stat report;
    if (!statOf(options.junitPath, &report))
        return {}; // a new file (or one the write will tell about)
    const QString prefix = QStringLiteral("--junit ") + options.junitPath + QStringLiteral(": ");
    if (!S_ISREG(report.st_mode))
        return prefix + QStringLiteral("not a regular file; the report needs a file of its own");
    struct stat other;
    if (statOf(options.projectPath, &other) && sameFile(report, other))
        return prefix + QStringLiteral("that is the project file");
    if (options.diagnoseLog != QLatin1String("-") && statOf(options.diagnoseLog, &other) &&
        sameFile(report, other))
        return prefix + QStringLiteral("that is the log to read");
    // /dev/stdout leads to the file that standard output goes to: the report
    // would replace the run's own log.
    if ((statOf(STDOUT_FILENO, &other) && sameFile(report, other)) ||
        (statOf(STDERR_FILENO, &other) && sameFile(report, other)))
        return prefix + QStringLiteral("that is where the output goes");
    return {};
}

bool wanted(const RunnerOptions &options)
{
    return options.problems || options.annotations || !options.junitPath.isEmpty() ||
           !options.saveProblemsPath.isEmpty() || !options.baselinePath.isEmpty();
}

int compareWithBaseline(const RunnerOptions &options, const RunRecorder &recorder,
                        OutputStream &errors)
{
    if (options.baselinePath.isEmpty())
        return 0;
    const QString prefix = RunnerOptions::programName() + QStringLiteral(": ");
    QByteArray text;
    QString error;
    std::vector<ProblemComparison::Identity> before;
    if (!FileAccess::readAll(options.baselinePath, &text, &error) ||
        !DiagnosticJson::readProblems(text, &before, &error)) {
        errors.write(prefix + QStringLiteral("cannot read the baseline ") + options.baselinePath +
                     QStringLiteral(": ") + error + u'\n');
        return 2;
    }
    std::vector<ProblemComparison::Identity> now;
    for (const Diagnostic &d : recorder.diagnostics())
        now.push_back(ProblemComparison::identityOf(d));
    const ProblemComparison comparison = ProblemComparison::compare(before, now);
    QString report =
        prefix + QStringLiteral("against the baseline: ") + comparison.summary() + u'\n';
    for (size_t i = 0; i < now.size(); ++i) {
        if (comparison.isNew()[i])
            report += QStringLiteral("new: ") + ProblemReport::line(recorder.diagnostics()[i]);
    }
    errors.write(report);
    return comparison.newCount() > 0 ? 1 : 0;
}

bool write(const RunnerOptions &options, const RunRecorder &recorder, const QString &suiteName,
           OutputStream &output, OutputStream &errors)
{
    if (options.problems)
        writeLines(recorder, errors, &problemLine);
    if (options.annotations)
        writeLines(recorder, output, &annotationLine);
    bool written = true;
    if (!options.saveProblemsPath.isEmpty()) {
        QByteArray lines;
        for (const Diagnostic &d : recorder.diagnostics())
            lines += DiagnosticJson::line(d);
        QString error;
        if (!FileAccess::writeAll(options.saveProblemsPath, lines, &error)) {
            errors.write(RunnerOptions::programName() + QStringLiteral(": cannot write ") +
                         options.saveProblemsPath + QStringLiteral(": ") + error + u'\n');
            written = false;
        }
    }
    if (options.junitPath.isEmpty())
        return written;
    QString error;
    if (JunitReport::write(options.junitPath, recorder, suiteName, &error))
        return written;
    errors.write(RunnerOptions::programName() + QStringLiteral(": ") + error + u'\n');
    return false;
}

int diagnose(const RunnerOptions &options, OutputStream &output, OutputStream &errors)
{
    QByteArray log;
    QString error;
    if (!readLog(options.diagnoseLog, &log, &error)) {
        errors.write(RunnerOptions::programName() + QStringLiteral(": cannot read ") +
                     options.diagnoseLog + QStringLiteral(": ") + error + u'\n');
        return 2;
    }
    const QString directory =
        QDir(options.directory.isEmpty() ? QDir::currentPath() : options.directory).absolutePath();
    RunRecorder recorder;
    LogReader::read(log, directory, recorder);
    if (!options.annotations)
        writeLines(recorder, output, &DiagnosticJson::line);
    const QString suite = options.diagnoseLog == QLatin1String("-")
                              ? QStringLiteral("log")
                              : QFileInfo(options.diagnoseLog).completeBaseName();
    return write(options, recorder, suite, output, errors) ? 0 : 1;
}

} // namespace CiReports
