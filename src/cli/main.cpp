// kestrune-run: carries out a Kestrune project's active compilers without a
// window, for terminals and CI.
#include "cireports.h"
#include "headlessrun.h"
#include "outputstream.h"
#include "projectfile.h"
#include "projectlisting.h"
#include "projectroots.h"
#include "runlist.h"
#include "runneroptions.h"
#include "runrecorder.h"
#include "shellscript.h"
#include "substitution.h"
#include "variableoverride.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <unistd.h>

namespace {

QList<ArgumentList> buildRunList(const ProjectRoots &project)
{
    return RunList::build(&project.compilers, [&project](const QString &text) {
        return modMain::SubstituteVariables(text, &project.variables);
    });
}

int carryOut(const RunnerOptions &options, ProjectRoots &project, OutputStream &output,
             OutputStream &errors)
{
    for (const RunnerOptions::Assignment &assignment : options.assignments)
        VariableOverride::apply(project.variables, assignment.name, assignment.value);
    switch (options.action) {
    case RunnerOptions::Action::List:
        return output.write(ProjectListing::text(project.compilers, project.variables)) ? 0 : 1;
    case RunnerOptions::Action::DryRun:
        return output.write(ShellScript::of(buildRunList(project), options.failFast)) ? 0 : 1;
    default:
        break;
    }
    HeadlessRun run(output, errors);
    if (!CiReports::wanted(options))
        return run.exec(buildRunList(project), options.failFast);
    RunRecorder recorder;
    run.setRecorder(&recorder);
    const int status = run.exec(buildRunList(project), options.failFast);
    const bool written = CiReports::write(
        options, recorder, QFileInfo(options.projectPath).completeBaseName(), output, errors);
    return written || status != 0 ? status : 1;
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
        return output.write(options.text) ? 0 : 1;
    case RunnerOptions::Action::UsageError:
        errors.write(options.text);
        return 2;
    case RunnerOptions::Action::Diagnose:
        return CiReports::diagnose(options, output, errors);
    default:
        break;
    }

    ProjectRoots project;
    const ProjectFile::ReadResult read =
        ProjectFile::load(options.projectPath, project.compilers, project.variables);
    if (!read.ok) {
        errors.write(RunnerOptions::programName() + QStringLiteral(": ") + read.error + u'\n');
        return 2;
    }
    return carryOut(options, project, output, errors);
}
