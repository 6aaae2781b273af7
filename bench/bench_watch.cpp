// kestrune-run --watch as a user leaves it beside an editor.
// watch-latency: the time from a file's change to the first line of the
// run it starts, against what the user must wait in any case: the quiet
// time of 200 ms plus the time kestrune-run takes from its start to its
// first line (measured here on the same project).
// watch-idle-cpu: the processor time kestrune-run spends over 5 s watching a
// tree of 10,000 folders while nothing changes, as a share of the 5 s.
// watch-start: how much later the first line comes when kestrune-run first
// watches those 10,000 folders, against the second it may take.
// watch-restart-start: the same with --restart, which also takes note of
// every file there, once the folders hold 3 files each.

#include "benchsupport.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Runs = 9;
constexpr double QuietMs = 200;
constexpr int TreeWidth = 100; // 100 folders of 100 folders: 10,100 in all
constexpr int IdleSeconds = 5;
constexpr int FilesPerFolder = 3;
const QByteArray Waiting = "folders for changes";

bool writeProject(const QString &path)
{
    ProjectRoots project;
    project.compilers.Add(QStringLiteral("/bin/true"));
    return ProjectFile::save(path, project.compilers, project.variables, nullptr);
}

// Milliseconds from the start of kestrune-run with `arguments` to its first
// line on standard output; negative when none came.
double firstLineMs(const QStringList &arguments, QProcess &process)
{
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(KESTRUNE_RUN), arguments);
    if (!QTest::qWaitFor(
            [&] { return process.canReadLine() || process.state() == QProcess::NotRunning; },
            30000) ||
        !process.canReadLine())
        return -1;
    return BenchSupport::millisecondsSince(clock);
}

void endWatching(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(10000);
}

// The processor time of process `pid` so far, in seconds; negative on failure.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // utime and stime are fields 14 and 15 of the whole line.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) /
           double(::sysconf(_SC_CLK_TCK));
}

bool makeTree(const QString &root)
{
    QDir dir;
    for (int i = 0; i < TreeWidth; ++i) {
        for (int j = 0; j < TreeWidth; ++j) {
            if (!dir.mkpath(QStringLiteral("%1/d%2/e%3").arg(root).arg(i).arg(j)))
                return false;
        }
    }
    return true;
}

bool addFiles(const QString &root)
{
    for (int i = 0; i < TreeWidth; ++i) {
        for (int j = 0; j < TreeWidth; ++j) {
            for (int k = 0; k < FilesPerFolder; ++k) {
                QFile file(QStringLiteral("%1/d%2/e%3/f%4.c").arg(root).arg(i).arg(j).arg(k));
                if (!file.open(QIODevice::WriteOnly))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

using BenchSupport::median;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("true.kst"));
    const QString sources = folder.filePath(QStringLiteral("src"));
    const QString tree = folder.filePath(QStringLiteral("tree"));
    if (!folder.isValid() || !writeProject(project) || !QDir().mkpath(sources) || !makeTree(tree))
        return BenchSupport::fail("bench_watch", "cannot write the project and its folders");

    // The time a run takes to start: to the first line of a run without --watch.
    std::vector<double> starts;
    for (int k = 0; k < Runs; ++k) {
        QProcess plain;
        const double ms = firstLineMs({project}, plain);
        if (ms < 0 || !BenchSupport::waitForSuccess(plain))
            return BenchSupport::fail("bench_watch", "a run failed");
        starts.push_back(ms);
    }

    // From a change to the first line of the run it starts.
    QProcess watching;
    watching.setProcessChannelMode(QProcess::SeparateChannels);
    if (firstLineMs({QStringLiteral("--watch"), project, sources}, watching) < 0)
        return BenchSupport::fail("bench_watch", "kestrune-run --watch did not start");
    QByteArray errors;
    const auto waitingAgain = [&](int times) {
        return QTest::qWaitFor(
            [&] {
                errors += watching.readAllStandardError();
                return errors.count(Waiting) >= times;
            },
            30000);
    };
    std::vector<double> latencies;
    for (int k = 0; k < Runs; ++k) {
        if (!waitingAgain(k + 1))
            return BenchSupport::fail("bench_watch", "the watching run did not end");
        watching.readAllStandardOutput();
        QFile changed(sources + QStringLiteral("/main.c"));
        QElapsedTimer clock;
        if (!changed.open(QIODevice::WriteOnly))
            return BenchSupport::fail("bench_watch", "cannot change a file");
        changed.write(QByteArray::number(k) + '\n');
        changed.close();
        clock.start();
        if (!QTest::qWaitFor([&] { return watching.canReadLine(); }, 30000))
            return BenchSupport::fail("bench_watch", "no run after a change");
        latencies.push_back(BenchSupport::millisecondsSince(clock));
    }
    endWatching(watching);

    // 10,000 folders: the start, then 5 s without a change.
    QProcess idle;
    const double idleStart = firstLineMs({QStringLiteral("--watch"), project, tree}, idle);
    QByteArray idleErrors;
    if (idleStart < 0 || !QTest::qWaitFor(
                             [&] {
                                 idleErrors += idle.readAllStandardError();
                                 return idleErrors.contains(Waiting);
                             },
                             30000)) {
        endWatching(idle);
        return BenchSupport::fail("bench_watch", "watching the large tree did not start");
    }
    const bool whole = !idleErrors.contains("folders only");
    const double before = cpuSeconds(idle.processId());
    QTest::qWait(IdleSeconds * 1000);
    const double after = cpuSeconds(idle.processId());
    endWatching(idle);
    if (before < 0 || after < 0)
        return BenchSupport::fail("bench_watch", "cannot read the processor time");
    const double share = (after - before) / IdleSeconds;
    const double setupMs = qMax(0.0, idleStart - median(starts));

    // --restart on the same folders with files in them.
    if (!addFiles(tree))
        return BenchSupport::fail("bench_watch", "cannot write the files of the large tree");
    std::vector<double> restartStarts;
    for (int k = 0; k < 3; ++k) {
        QProcess restarting;
        const double ms = firstLineMs(
            {QStringLiteral("--watch"), QStringLiteral("--restart"), project, tree}, restarting);
        endWatching(restarting);
        if (ms < 0)
            return BenchSupport::fail("bench_watch", "watching with --restart did not start");
        restartStarts.push_back(ms);
    }
    const double restartSetupMs = qMax(0.0, median(restartStarts) - median(starts));

    std::printf("watch-latency: change to first line %.1f ms, quiet time %.0f ms + start %.1f ms "
                "(medians of %d)\n",
                median(latencies), QuietMs, median(starts), Runs);
    std::printf("BENCH watch-latency ratio=%.2f goal=1.5\n",
                median(latencies) / (QuietMs + median(starts)));
    std::printf("watch-idle-cpu: %.3f s of processor time in %d s watching %d folders%s\n",
                after - before, IdleSeconds, TreeWidth * TreeWidth + TreeWidth,
                whole ? "" : " (in part: the system's limit was reached)");
    std::printf("BENCH watch-idle-cpu ratio=%.4f goal=0.01\n", share);
    std::printf(
        "watch-start: first line %.1f ms after the start with %d folders, %.1f ms without\n",
        idleStart, TreeWidth * TreeWidth + TreeWidth, median(starts));
    std::printf("BENCH watch-start ratio=%.2f goal=1.0\n", setupMs / 1000.0);
    std::printf("watch-restart-start: first line %.1f ms after the start with --restart, %d "
                "folders and %d files (median of 3), %.1f ms without watching\n",
                median(restartStarts), TreeWidth * TreeWidth + TreeWidth,
                TreeWidth * TreeWidth * FilesPerFolder, median(starts));
    std::printf("BENCH watch-restart-start ratio=%.2f goal=1.0\n", restartSetupMs / 1000.0);
    return 0;
}
