// diagnose-memory: the peak memory of `kestrune-run --diagnose` over a
// 100 MB log holding 1,000,000 warnings, against 64 MB.

#include "benchsupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Builds the log in a temporary folder, runs kestrune-run over it as a child process and takes the
// child's peak resident size from what wait4 reports when it ends. The log has to be complete
// before the spawn, and a run that exits with anything but 0 gives no figure.
extern char **environ;

namespace {

constexpr qint64 LogBytes = 100 * 1000 * 1000;
constexpr int Warnings = 1000000;

bool writeLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Each warning is one line of 100 bytes: the file names differ, as in a
    // large build.
    QByteArray text;
    for (int i = 0; i < Warnings; ++i) {
        QByteArray line = "src/dir" + QByteArray::number(i % 97) + "/file" + QByteArray::number(i) +
                          ".c:" + QByteArray::number(i % 900 + 1) +
                          ":7: warning: unused variable 'v" + QByteArray::number(i) + "' ";
        // Dots fill the line to 99 bytes and the newline makes 100: for i = 0 the text before them
        // has 52 bytes, so 47 dots follow. The longest such text has 65 bytes, which still leaves
        // 34.
        line += QByteArray(qMax<qsizetype>(1, LogBytes / Warnings - 1 - line.size()), '.');
        text += line + '\n';
        // Writing in pieces of about 4 MiB avoids holding the whole log here; the rest goes out
        // after the loop.
        if (text.size() > (1 << 22)) {
            if (file.write(text) != text.size())
                return false;
            text.clear();
        }
    }
    return file.write(text) == text.size();
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("warnings.log"));
    if (!dir.isValid() || !writeLog(log))
        return BenchSupport::fail("bench_diagnose_memory", "cannot write the log");
    const QByteArray logPath = QFile::encodeName(log);
    // The array points into logPath's buffer, so logPath must outlive the spawn.
    const char *argv[] = {KESTRUNE_RUN, "--diagnose", logPath.constData(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, KESTRUNE_RUN, &actions, nullptr, const_cast<char **>(argv), environ) != 0)
        return BenchSupport::fail("bench_diagnose_memory", "cannot start kestrune-run");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage = {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return BenchSupport::fail("bench_diagnose_memory", "kestrune-run --diagnose failed");
    const double peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    std::fprintf(stderr, "diagnose-memory: peak %.1f MB over %lld bytes with %d warnings\n", peakMb,
                 qlonglong(QFile(log).size()), Warnings);
    // A peak of 48 MB prints 0.75; above 1 the goal is missed.
    std::printf("BENCH diagnose-memory ratio=%.2f goal=1\n", peakMb / 64.0);
    return 0;
}
