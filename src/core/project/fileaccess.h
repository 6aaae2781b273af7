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
    // partly written file: the bytes go to an unnamed file in the same folder
    // (O_TMPFILE; where the file system has none, a named temporary file),
    // which is synced and then linked in place of the target; the folder is
    // synced afterwards (best effort). A replaced file keeps its mode and,
    // when root saves it, its owner and group. Every file the program
    // writes goes through here. On failure the old file, if any, is left
    // exactly as it was and no temporary file remains; a program killed
    // while writing leaves no temporary file either (on the unnamed way).
    static bool writeAll(const QString &path, const QByteArray &bytes, QString *error);
    // Gives the whole memory pages inside [begin, end) back to the system
    // while the memory stays allocated: they read as zeros afterwards. For
    // bytes of a file read that are done with, so that a large file does not
    // stay in memory beside everything read from it. Returns where the next
    // release may begin: the start of the page that holds end, or begin
    // when no whole page lies inside.
    static const char *releasePages(const char *begin, const char *end);

private:
    struct Kept
    {
        bool exists = false;
        mode_t mode = 0;
        uid_t uid = 0;
        gid_t gid = 0;
    };
    static bool writeUnnamed(const QString &target, const QByteArray &bytes, const Kept &kept,
                             bool *tried, QString *error);
    static bool writeOpened(int fd, const QByteArray &bytes, const Kept &kept, QString *error);
    static bool linkInto(int fd, const QString &target, const Kept &kept, QString *error);
    static bool writeThroughTemporaryFile(const QString &target, const QByteArray &bytes,
                                          const Kept &kept, QString *error);
    static void keepOwnerAndMode(int fd, const Kept &kept);
    static bool readOpened(int fd, QByteArray *bytes, QString *error);
    static QString notAFileReason(mode_t mode);
    static void syncFolderOf(const QString &path);
};
