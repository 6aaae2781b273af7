// kestrune-run: carries out a Kestrune project's active compilers without a
// window, for terminals and CI.
#include "cli/cireports.h"
#include "cli/headlessrun.h"
#include "cli/outputstream.h"
#include "cli/projectlisting.h"
#include "cli/runinterruption.h"
#include "cli/runneroptions.h"
#include "cli/shellscript.h"
#include "cli/watchloop.h"
#include "core/diagnostics/runrecorder.h"
#include "core/matrix/matrixrun.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"
#include "core/run/projectcontext.h"
#include "core/run/runlist.h"
#include "core/run/variableoverride.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <csignal>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// The size a step's own terminal gets under --terminal: the one the
// environment names (as a shell exports it), else the classic one.
int sizeFromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The status after printing a listing, a script, the help or the version: a
// reader that has gone ends the program as it ends a pipeline's producer.
int statusAfterWriting(const OutputStream &output, bool written)
{
    if (output.readerGone())
        return 128 + SIGPIPE;
    return written ? 0 : 1;
}

// The first --only position beyond the project's compilers; 0 when none.
int positionBeyond(const RunnerOptions &options, const ProjectRoots &project)
{
    for (int position : options.only) {
        if (position > project.compilers.Count())
            return position;
    }
    return 0;
}

// Carries out the project with --set applied and then `pass` (a matrix's
// values). With passRecorder the run is recorded into it and the reports
// are left to the caller.
int carryOut(const RunnerOptions &options, ProjectRoots &project, OutputStream &output,
             OutputStream &errors, RunInterruption *interruption, const MatrixRun::Pass &pass = {},
             RunRecorder *passRecorder = nullptr)
{
    for (const RunnerOptions::Assignment &assignment : options.assignments)
        VariableOverride::apply(project.variables, assignment.name, assignment.value);
    MatrixRun::apply(pass, project.variables);
    if (const int beyond = positionBeyond(options, project)) {
        errors.write(RunnerOptions::programName() + QStringLiteral(": --only ") +
                     QString::number(beyond) + QStringLiteral(": the project has ") +
                     QString::number(project.compilers.Count()) +
                     (project.compilers.Count() == 1 ? QStringLiteral(" compiler\n")
                                                     : QStringLiteral(" compilers\n")));
        return 2;
    }
    const ProjectContext context(options.projectPath);
    if (options.action == RunnerOptions::Action::List) {
        return statusAfterWriting(output, output.write(ProjectListing::text(
                                              project.compilers, project.variables, context)));
    }
    // A project whose texts cannot be substituted runs nothing, not even as
    // a script.
    const RunList::Built built =
        RunList::substituted(&project.compilers, &project.variables, context,
                             options.only.isEmpty() ? nullptr : &options.only);
    if (!built.ok()) {
        errors.write(RunnerOptions::programName() + QStringLiteral(": cannot run ") +
                     options.projectPath + QStringLiteral(": ") + built.error + u'\n');
        return 2;
    }
    if (options.action == RunnerOptions::Action::DryRun)
        return statusAfterWriting(output,
                                  output.write(ShellScript::of(built.entries, options.failFast)));
    HeadlessRun run(output, errors);
    run.setStripEscapes(options.color == RunnerOptions::Color::Never ||
                        (options.color == RunnerOptions::Color::Auto && !::isatty(STDOUT_FILENO)));
    run.setStepsOnTerminal(options.terminal, sizeFromEnvironment("COLUMNS", 80),
                           sizeFromEnvironment("LINES", 24));
    run.setInterruption(interruption);
    if (passRecorder) {
        run.setRecorder(passRecorder);
        return run.exec(built.entries, options.failFast);
    }
    if (!CiReports::wanted(options))
        return run.exec(built.entries, options.failFast);
    RunRecorder recorder;
    recorder.setUserPatterns(CiReports::userPatterns(options));
    run.setRecorder(&recorder);
    const int status = run.exec(built.entries, options.failFast);
    const bool written = CiReports::write(
        options, recorder, QFileInfo(options.projectPath).completeBaseName(), output, errors);
    const int compared = CiReports::compareWithBaseline(options, recorder, errors);
    return qMax(qMax(status, compared), written ? 0 : 1);
}

bool load(const RunnerOptions &options, ProjectRoots &project, OutputStream &errors)
{
    const ProjectFile::ReadResult read =
        ProjectFile::load(options.projectPath, project.compilers, project.variables);
    if (!read.ok)
        errors.write(RunnerOptions::programName() + QStringLiteral(": ") + read.error + u'\n');
    return read.ok;
}

// --matrix: one pass per combination of values, each on a copy of the
// project read anew, so that nothing of a pass reaches the next one or the
// file; then the table and the report files of all passes.
int carryOutMatrix(const RunnerOptions &options, OutputStream &output, OutputStream &errors,
                   RunInterruption *interruption)
{
    ProjectRoots first;
    if (!load(options, first, errors))
        return 2;
    // --set comes first, so that a variable it adds can be a dimension too.
    for (const RunnerOptions::Assignment &assignment : options.assignments)
        VariableOverride::apply(first.variables, assignment.name, assignment.value);
    QList<MatrixRun::Pass> passes;
    QString error;
    if (!MatrixRun::passes(options.matrix, first.variables, &passes, &error)) {
        errors.write(RunnerOptions::programName() + QStringLiteral(": --matrix ") + error + u'\n');
        return 2;
    }
    std::vector<std::unique_ptr<RunRecorder>> recorders;
    QList<JunitReport::Suite> suites;
    QList<MatrixRun::Row> rows;
    int status = 0;
    for (const MatrixRun::Pass &pass : std::as_const(passes)) {
        output.write(MatrixRun::heading(pass));
        QElapsedTimer timer;
        timer.start();
        auto recorder = std::make_unique<RunRecorder>();
        recorder->setUserPatterns(CiReports::userPatterns(options));
        ProjectRoots project;
        const int passStatus =
            load(options, project, errors)
                ? carryOut(options, project, output, errors, interruption, pass, recorder.get())
                : 2;
        rows.append(MatrixRun::Row::of(pass.name(), *recorder, timer.elapsed()));
        CiReports::writePass(options, *recorder, pass.name(), output, errors);
        const int compared =
            CiReports::compareWithBaseline(options, *recorder, errors, pass.name());
        status = qMax(status, qMax(passStatus, compared));
        suites.append({recorder.get(), pass.name()});
        recorders.push_back(std::move(recorder));
        // A signal or a restart stops everything; with --fail-fast so does a
        // failing pass.
        if (passStatus >= 128 || (options.failFast && passStatus != 0) ||
            (interruption && interruption->isRequested()))
            break;
    }
    output.write(MatrixRun::table(rows));
    if (!CiReports::writeFiles(options, suites, errors))
        status = qMax(status, 1);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    OutputStream::ensureStandardDescriptors();
    QCoreApplication app(argc, argv);
    OutputStream::ignoreBrokenPipeSignal();
    OutputStream output(STDOUT_FILENO);
    OutputStream errors(STDERR_FILENO);

    const RunnerOptions options = RunnerOptions::parse(QCoreApplication::arguments());
    switch (options.action) {
    case RunnerOptions::Action::Help:
    case RunnerOptions::Action::Version:
        return statusAfterWriting(output, output.write(options.text));
    case RunnerOptions::Action::UsageError:
        errors.write(options.text);
        return 2;
    default:
        break;
    }
    if (const QString refusal = CiReports::reportPathRefusal(options); !refusal.isEmpty()) {
        errors.write(RunnerOptions::programName() + QStringLiteral(": ") + refusal + u'\n');
        return 2;
    }
    if (options.action == RunnerOptions::Action::Diagnose)
        return CiReports::diagnose(options, output, errors);

    const auto runOnce = [&](RunInterruption *interruption) {
        if (!options.matrix.isEmpty())
            return carryOutMatrix(options, output, errors, interruption);
        ProjectRoots project;
        if (!load(options, project, errors))
            return 2;
        return carryOut(options, project, output, errors, interruption);
    };
    if (options.watch && options.action == RunnerOptions::Action::Run)
        return WatchLoop(options.watchPaths, options.watchIgnore, options.restart, errors)
            .exec(runOnce);
    return runOnce(nullptr);
}
