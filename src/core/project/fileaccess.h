#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Whole-file reads and writes. Errors are the system's reason alone
// ("No such file or directory"); callers add the file name.
class FileAccess
{
public:
    // Far above any real project: a million nodes take about 69 MB. Reading
    // a file takes up to ten times its size in memory (a file of nothing but
    // the smallest entries; about twice for real projects), so a larger file
    // is refused before it is read rather than risking the program's memory.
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
