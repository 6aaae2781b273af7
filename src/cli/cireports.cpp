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

bool writeSavedProblems(const RunnerOptions &options, const QList<JunitReport::Suite> &runs,
                        OutputStream &errors)
{
    if (options.saveProblemsPath.isEmpty())
        return true;
    QByteArray lines;
    for (const JunitReport::Suite &run : runs) {
        for (const Diagnostic &d : run.recorder->diagnostics())
            lines += DiagnosticJson::line(d);
    }
    QString error;
    if (FileAccess::writeAll(options.saveProblemsPath, lines, &error))
        return true;
    errors.write(RunnerOptions::programName() + QStringLiteral(": cannot write ") +
                 options.saveProblemsPath + QStringLiteral(": ") + error + u'\n');
    return false;
}

QByteArray problemLine(const Diagnostic &d)
{
    return ProblemReport::line(d).toUtf8();
}

QByteArray annotationLine(const Diagnostic &d)
{
    return GithubAnnotations::command(d).toUtf8();
}

} // namespace

bool wanted(const RunnerOptions &options)
{
    return options.problems || options.annotations || !options.junitPath.isEmpty() ||
           !options.saveProblemsPath.isEmpty() || !options.baselinePath.isEmpty();
}

int compareWithBaseline(const RunnerOptions &options, const RunRecorder &recorder,
                        OutputStream &errors, const QString &passName)
{
    if (options.baselinePath.isEmpty())
        return 0;
    const QString prefix = RunnerOptions::programName() + QStringLiteral(": ") +
                           (passName.isEmpty() ? QString() : passName + QStringLiteral(": "));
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
    return writeFiles(options, {{&recorder, suiteName}}, errors);
}

void writePass(const RunnerOptions &options, const RunRecorder &recorder, const QString &passName,
               OutputStream &output, OutputStream &errors)
{
    if (options.problems && !recorder.diagnostics().empty()) {
        // The lines keep the form editors read; the heading before them
        // names their pass.
        QByteArray text = (QStringLiteral("# == ") + passName + QStringLiteral(" ==\n")).toUtf8();
        for (const Diagnostic &d : recorder.diagnostics())
            text += problemLine(d);
        errors.write(QByteArrayView(text));
    }
    if (options.annotations) {
        QByteArray text;
        for (const Diagnostic &d : recorder.diagnostics())
            text += GithubAnnotations::command(d, passName).toUtf8();
        output.write(QByteArrayView(text));
    }
}

bool writeFiles(const RunnerOptions &options, const QList<JunitReport::Suite> &passes,
                OutputStream &errors)
{
    const bool saved = writeSavedProblems(options, passes, errors);
    if (options.junitPath.isEmpty())
        return saved;
    QString error;
    if (JunitReport::write(options.junitPath, passes, &error))
        return saved;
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
