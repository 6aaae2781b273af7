// kestrune-run: carries out a Kestrune project's active compilers without a
// window, for terminals and CI.
#include "headlessrun.h"
#include "outputstream.h"
#include "projectfile.h"
#include "projectlisting.h"
#include "projectroots.h"
#include "runlist.h"
#include "runneroptions.h"
#include "shellscript.h"
#include "substitution.h"
#include "variableoverride.h"

#include <QCoreApplication>

#include <csignal>
#include <unistd.h>

namespace {

// The status after printing a listing, a script, the help or the version: a
// reader that has gone ends the program as it ends a pipeline's producer.
int statusAfterWriting(const OutputStream &output, bool written)
{
    if (output.readerGone())
        return 128 + SIGPIPE;
    return written ? 0 : 1;
}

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
        return statusAfterWriting(
            output, output.write(ProjectListing::text(project.compilers, project.variables)));
    case RunnerOptions::Action::DryRun:
        return statusAfterWriting(
            output, output.write(ShellScript::of(buildRunList(project), options.failFast)));
    default:
        break;
    }
    HeadlessRun run(output, errors);
    return run.exec(buildRunList(project), options.failFast);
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

    ProjectRoots project;
    const ProjectFile::ReadResult read =
        ProjectFile::load(options.projectPath, project.compilers, project.variables);
    if (!read.ok) {
        errors.write(RunnerOptions::programName() + QStringLiteral(": ") + read.error + u'\n');
        return 2;
    }
    return carryOut(options, project, output, errors);
}
