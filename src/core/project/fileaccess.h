#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Whole-file reads and writes. Errors are the system's reason alone
// ("No such file or directory"); callers add the file name.
class FileAccess
{
public:
    // Project files are a few megabytes at most (100,000 nodes take about
    // 5 MB); reading keeps about ten times the file's size in memory, so a
    // larger file is refused before it is read rather than risking the
    // program's memory.
    static constexpr qint64 MaxReadSize = qint64(256) * 1024 * 1024;

    // Reads the whole regular file into *bytes. A folder, named pipe, device
    // or socket is refused at once, and so is a file larger than
    // MaxReadSize, with the reason in *error ("it is a folder, not a file");
    // nothing is read then and *bytes is empty.
    static bool readAll(const QString &path, QByteArray *bytes, QString *error);
    // Makes bytes the whole content of the file without ever leaving a
    // partly written file: the bytes go to a temporary file in the same
    // folder, which is synced and then renamed over the target; the folder is
    // synced afterwards (best effort). On failure the old file, if any, is
    // left exactly as it was and no temporary file remains.
    static bool writeAll(const QString &path, const QByteArray &bytes, QString *error);

private:
    static bool readOpened(int fd, QByteArray *bytes, QString *error);
    static QString notAFileReason(mode_t mode);
    static void syncFolderOf(const QString &path);
};
