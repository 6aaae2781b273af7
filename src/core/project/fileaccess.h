#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes. Errors are the system's reason alone
// ("No such file or directory"); callers add the file name.
class FileAccess
{
public:
    // Reads the whole file into *bytes.
    static bool readAll(const QString &path, QByteArray *bytes, QString *error);
    // Makes bytes the whole content of the file without ever leaving a
    // partly written file: the bytes go to a temporary file in the same
    // folder, which is synced and then renamed over the target; the folder is
    // synced afterwards (best effort). On failure the old file, if any, is
    // left exactly as it was and no temporary file remains.
    static bool writeAll(const QString &path, const QByteArray &bytes, QString *error);

private:
    static void syncFolderOf(const QString &path);
};
