/*
 * Turns the diagnostics gathered by a RunRecorder into problem lines, annotations, JSON, a JUnit
 * report and a comparison with a baseline. A single run goes through write(); several passes go
 * through writePass() one by one and then together through writeFiles(), as the files cover all of
 * them. diagnose() does the same for an existing log, printing while it reads if no option needs
 * the whole list. Problem lines and messages go to the errors stream, JSON and annotations to the
 * output stream.
 */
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
#include "core/diagnostics/userpatternstore.h"
#include "core/project/fileaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace CiReports {

namespace {

// Feeds the log at path ("-": standard input) to reader as it comes, and
// after each piece lets flush write what it found. False, with the reason,
// when it cannot be opened or read.
bool readLog(const QString &path, LogReader &reader, const std::function<void()> &flush,
             QString *error)
{
    const int fd = path == QLatin1String("-")
                       ? STDIN_FILENO
                       : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(::strerror(errno));
        return false;
    }
    // Left uninitialised because read() fills it and only the bytes it reports are passed on.
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        // Returns as soon as a pipe has something, not when the buffer is full, so the diagnostics
        // of a running tool can be printed while it works.
        const ssize_t got = ::read(fd, buffer.data(), size_t(buffer.size()));
        // A signal interrupted the call before any data came; this is not a failure of the log.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = QString::fromLocal8Bit(::strerror(errno));
            // What was read before the failure has already been fed, so the caller still has to
            // finish the reader.
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // The view covers just the bytes read and points into a buffer that the next read
        // overwrites.
        reader.feed(QByteArrayView(buffer.constData(), got));
        flush();
    }
    // Standard input was not opened here, so it is left open.
    if (fd != STDIN_FILENO)
        ::close(fd);
    return ok;
}

void writeLines(const RunRecorder &recorder, OutputStream &stream,
                QByteArray (*format)(const Diagnostic &))
{
    QByteArray text;
    for (const Diagnostic &d : recorder.diagnostics())
        text += format(d);
    stream.write(QByteArrayView(text));
}

// Puts the problems of all runs into one file, one after the other, without the suite names. No
// path asked for counts as success; a run without problems still writes its empty list.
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

// Device and inode together identify a file, so two spellings of a path, or a hard link, are
// recognised as the same one.
bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// False for an empty path as well as a failed stat(), so options that were not given drop out of
// the comparisons. stat() follows symbolic links, so the target is what gets compared.
bool statOf(const QString &path, struct stat *info)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), info) == 0;
}

bool statOf(int fd, struct stat *info)
{
    return ::fstat(fd, info) == 0;
}

} // namespace

// Gives the reason why the JUnit report must not be written to its path, or an empty text if there
// is none. It has to be asked before the run, while the files it compares still have their
// content.
QString reportPathRefusal(const RunnerOptions &options)
{
    if (options.junitPath.isEmpty())
        return {};
    struct stat report;
    if (!statOf(options.junitPath, &report))
        return {}; // a new file (or one the write will tell about)
    const QString prefix = QStringLiteral("--junit ") + options.junitPath + QStringLiteral(": ");
    // Refuses directories, pipes, terminals and devices such as /dev/null.
    if (!S_ISREG(report.st_mode))
        return prefix + QStringLiteral("not a regular file; the report needs a file of its own");
    struct stat other;
    if (statOf(options.projectPath, &other) && sameFile(report, other))
        return prefix + QStringLiteral("that is the project file");
    // "-" means standard input here, so it is not looked up as a file of that name.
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

UserPatterns userPatterns(const RunnerOptions &options)
{
    UserPatterns patterns = UserPatternStore::load();
    // The stored patterns come first, then those of the command line, named by position from 1:
    // the second is "--pattern 2". They have no fixed severity.
    for (qsizetype i = 0; i < options.patterns.size(); ++i)
        patterns.append({QStringLiteral("--pattern ") + QString::number(i + 1),
                         options.patterns.at(i), std::nullopt});
    return patterns;
}

bool wanted(const RunnerOptions &options)
{
    return options.problems || options.annotations || !options.junitPath.isEmpty() ||
           !options.saveProblemsPath.isEmpty() || !options.baselinePath.isEmpty();
}

// Returns the exit status: 0 without a baseline or with nothing new, 1 for at least one new
// problem, 2 if the baseline cannot be read. Problems that are gone do not make it fail.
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
    // The second call runs only if the first succeeded, so error holds the reason of the step that
    // failed.
    if (!FileAccess::readAll(options.baselinePath, &text, &error) ||
        !DiagnosticJson::readProblems(text, &before, &error)) {
        errors.write(prefix + QStringLiteral("cannot read the baseline ") + options.baselinePath +
                     QStringLiteral(": ") + error + u'\n');
        return 2;
    }
    // Built in the order of the recorder's diagnostics, because the loop below uses one index for
    // the comparison's flags and for the diagnostics.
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

// Writes the streams' part for one of several passes. The files are left to writeFiles(), which
// needs all passes at once.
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
        // Annotations get no heading line; each is given the pass name instead.
        for (const Diagnostic &d : recorder.diagnostics())
            text += GithubAnnotations::command(d, passName).toUtf8();
        output.write(QByteArrayView(text));
    }
}

// Tries both files even if the first fails, and is true only if each one asked for was written.
bool writeFiles(const RunnerOptions &options, const QList<JunitReport::Suite> &passes,
                OutputStream &errors)
{
    const bool saved = writeSavedProblems(options, passes, errors);
    if (options.junitPath.isEmpty())
        return saved;
    QString error;
    // The report is written, but a failure to save the problems must still reach the caller.
    if (JunitReport::write(options.junitPath, passes, &error))
        return saved;
    errors.write(RunnerOptions::programName() + QStringLiteral(": ") + error + u'\n');
    return false;
}

// Returns 2 if the log or the baseline cannot be read and 1 if a report cannot be written.
// Otherwise a baseline decides by new problems alone, and without one any error in the log gives
// 1.
int diagnose(const RunnerOptions &options, OutputStream &output, OutputStream &errors)
{
    const QString directory =
        QDir(options.directory.isEmpty() ? QDir::currentPath() : options.directory).absolutePath();
    RunRecorder recorder;
    recorder.setUserPatterns(userPatterns(options));
    // Without a report that needs them all (the JUnit report lists them by
    // step, --save-problems writes them to a file, --baseline compares
    // them), each diagnostic is
    // printed as soon as it is complete and then forgotten.
    const bool streaming = options.junitPath.isEmpty() && options.saveProblemsPath.isEmpty() &&
                           options.baselinePath.isEmpty();
    QByteArray toOutput, toErrors;
    if (streaming) {
        // The sink only collects text; flush writes it after each piece of the log, so a piece
        // with many diagnostics costs one write per stream.
        recorder.setSink([&](const Diagnostic &d) {
            toOutput += options.annotations ? annotationLine(d) : DiagnosticJson::line(d);
            if (options.problems)
                toErrors += problemLine(d);
        });
    }
    const auto flush = [&] {
        // The exchange empties the buffer as it hands the text over, so the next flush does not
        // repeat it.
        if (!toOutput.isEmpty())
            output.write(QByteArrayView(std::exchange(toOutput, {})));
        if (!toErrors.isEmpty())
            errors.write(QByteArrayView(std::exchange(toErrors, {})));
    };
    LogReader reader(directory, recorder);
    QString error;
    if (!readLog(options.diagnoseLog, reader, flush, &error)) {
        // Diagnostics found before the read failed are still completed and, when streaming,
        // printed ahead of the error message.
        reader.finish();
        flush();
        errors.write(RunnerOptions::programName() + QStringLiteral(": cannot read ") +
                     options.diagnoseLog + QStringLiteral(": ") + error + u'\n');
        return 2;
    }
    // The end of the log may complete a last diagnostic, so finishing comes before the final
    // flush.
    reader.finish();
    flush();
    // Asked of the scanner's count, because a streaming run does not keep its diagnostics.
    const bool foundError = recorder.scanner().count(Diagnostic::Severity::Error) > 0;
    if (!streaming) {
        // JSON is the default output; with annotations, write() below fills the output stream
        // instead.
        if (!options.annotations)
            writeLines(recorder, output, &DiagnosticJson::line);
        // Names the suite after the log without its last suffix: "build.debug.log" gives
        // "build.debug".
        const QString suite = options.diagnoseLog == QLatin1String("-")
                                  ? QStringLiteral("log")
                                  : QFileInfo(options.diagnoseLog).completeBaseName();
        if (!write(options, recorder, suite, output, errors))
            return 1;
    }
    // Against a baseline only what is new fails: the old errors are known.
    if (!options.baselinePath.isEmpty())
        return compareWithBaseline(options, recorder, errors);
    return foundError ? 1 : 0;
}

} // namespace CiReports
