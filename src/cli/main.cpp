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

QList<ArgumentList> buildRunList(const ProjectRoots &project, const QList<int> &only)
{
    const RunList::Substitute substitute = [&project](const QString &text) {
        return modMain::SubstituteVariables(text, &project.variables);
    };
    if (!only.isEmpty())
        return RunList::buildOnly(&project.compilers, only, substitute);
    return RunList::build(&project.compilers, substitute);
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

int carryOut(const RunnerOptions &options, ProjectRoots &project, OutputStream &output,
             OutputStream &errors)
{
    for (const RunnerOptions::Assignment &assignment : options.assignments)
        VariableOverride::apply(project.variables, assignment.name, assignment.value);
    if (const int beyond = positionBeyond(options, project)) {
        errors.write(RunnerOptions::programName() + QStringLiteral(": --only ") +
                     QString::number(beyond) + QStringLiteral(": the project has ") +
                     QString::number(project.compilers.Count()) + QStringLiteral(" compilers\n"));
        return 2;
    }
    switch (options.action) {
    case RunnerOptions::Action::List:
        return output.write(ProjectListing::text(project.compilers, project.variables)) ? 0 : 1;
    case RunnerOptions::Action::DryRun:
        return output.write(ShellScript::of(buildRunList(project, options.only), options.failFast))
                   ? 0
                   : 1;
    default:
        break;
    }
    HeadlessRun run(output, errors);
    if (!CiReports::wanted(options))
        return run.exec(buildRunList(project, options.only), options.failFast);
    RunRecorder recorder;
    run.setRecorder(&recorder);
    const int status = run.exec(buildRunList(project, options.only), options.failFast);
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
