#include "fileaccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Qt sometimes loses the reason of a failed step ("Unknown error"); the errno
// taken right after the step is the better account then.
QString reasonOf(const QFileDevice &file, int savedErrno)
{
    const QString text = file.errorString();
    if (savedErrno != 0 && (text.isEmpty() || text == QLatin1StringView("Unknown error")))
        return qt_error_string(savedErrno);
    return text.isEmpty() ? QStringLiteral("Unknown error") : text;
}

} // namespace

bool FileAccess::readAll(const QString &path, QByteArray *bytes, QString *error)
{
    if (QFileInfo(path).isDir()) {
        setError(error, qt_error_string(EISDIR));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, file.errorString());
        bytes->clear();
        return false;
    }
    return true;
}

bool FileAccess::writeAll(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // Never fall back to writing the target in place: a failure half-way
    // would destroy the old content.
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, reasonOf(file, errno));
        return false;
    }
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        setError(error, reasonOf(file, errno));
        file.cancelWriting();
        return false;
    }
    // QSaveFile ignores a failing sync; a full disk can show only here.
    if (::fsync(file.handle()) != 0) {
        setError(error, qt_error_string(errno));
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        setError(error, reasonOf(file, errno));
        return false;
    }
    syncFolderOf(path);
    return true;
}

void FileAccess::syncFolderOf(const QString &path)
{
    // The rename is durable only once the folder's entry is on disk.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}
