// kestrune-run: carries out a Kestrune project's active compilers without a
// window, for terminals and CI.
#include "headlessrun.h"
#include "outputstream.h"
#include "projectcontext.h"
#include "projectfile.h"
#include "projectlisting.h"
#include "projectroots.h"
#include "runlist.h"
#include "runneroptions.h"
#include "shellscript.h"
#include "variableoverride.h"

#include <QCoreApplication>

#include <unistd.h>

namespace {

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
    const ProjectContext context(options.projectPath);
    if (options.action == RunnerOptions::Action::List) {
        return output.write(ProjectListing::text(project.compilers, project.variables, context))
                   ? 0
                   : 1;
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
        return output.write(ShellScript::of(built.entries, options.failFast)) ? 0 : 1;
    HeadlessRun run(output, errors);
    return run.exec(built.entries, options.failFast);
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
