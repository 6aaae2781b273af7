// kestrune-run on a project of 300 compilers /bin/true against a shell loop
// that runs /bin/true 300 times. Both are started as programs the same way,
// with their output going to /dev/null, so the difference is the runner's
// own cost: reading the project, the banners and status lines, and the
// steps. Prints the ratio of the medians of several runs, taken in turn so
// that both see the same machine load.

#include "benchsupport.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int Steps = 300;
constexpr int Runs = 15;

bool writeProject(const QString &path)
{
    ProjectRoots project;
    for (int k = 0; k < Steps; ++k)
        project.compilers.Add(QStringLiteral("/bin/true"));
    return ProjectFile::save(path, project.compilers, project.variables, nullptr);
}

// Seconds until the program has ended; negative when it failed.
double timed(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return BenchSupport::secondsSince(clock);
}

} // namespace

using BenchSupport::median;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("true.kst"));
    if (!folder.isValid() || !writeProject(project)) {
        std::fprintf(stderr, "bench_cli: cannot write the project\n");
        return 1;
    }
    const QStringList loop = BenchSupport::shellLoopCommand(Steps);
    BenchSupport::TurnSamples samples; // first kestrune-run, second the shell loop
    if (!BenchSupport::sampleInTurn(
            Runs, [&] { return timed(QStringLiteral(KESTRUNE_RUN), {project}); },
            [&] { return timed(loop.first(), loop.mid(1)); }, &samples))
        return BenchSupport::fail("bench_cli", "a run failed");
    const std::vector<double> &ours = samples.first;
    const std::vector<double> &shell = samples.second;
    const double ratio = median(ours) / median(shell);
    std::printf("cli-steps: kestrune-run %d steps %.3f s, shell loop %.3f s (medians of %d runs)\n",
                Steps, median(ours), median(shell), Runs);
    std::printf("BENCH cli-steps ratio=%.2f goal=1.2\n", ratio);
    return 0;
}
