// kestrune-run on a project of 300 compilers /bin/true against a shell loop
// that runs /bin/true 300 times. Both are started as programs the same way,
// with their output going to /dev/null, so the difference is the runner's
// own cost: reading the project, the banners and status lines, and the
// steps. Prints the ratio of the medians of several runs, taken in turn so
// that both see the same machine load.

#include "projectfile.h"
#include "projectroots.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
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
    return clock.nsecsElapsed() / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("true.kst"));
    if (!folder.isValid() || !writeProject(project)) {
        std::fprintf(stderr, "bench_cli: cannot write the project\n");
        return 1;
    }
    const QString loop = QStringLiteral("for i in $(seq %1); do /bin/true; done").arg(Steps);
    std::vector<double> ours;
    std::vector<double> shell;
    for (int run = 0; run < Runs; ++run) {
        ours.push_back(timed(QStringLiteral(KESTRUNE_RUN), {project}));
        shell.push_back(timed(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), loop}));
        if (ours.back() < 0 || shell.back() < 0) {
            std::fprintf(stderr, "bench_cli: a run failed\n");
            return 1;
        }
    }
    const double ratio = median(ours) / median(shell);
    std::printf("cli-steps: kestrune-run %d steps %.3f s, shell loop %.3f s (medians of %d runs)\n",
                Steps, median(ours), median(shell), Runs);
    std::printf("BENCH cli-steps ratio=%.2f goal=1.3\n", ratio);
    return 0;
}
