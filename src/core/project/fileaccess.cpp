#include "core/project/fileaccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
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

QString FileAccess::notAFileReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return qt_error_string(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file");
    return QStringLiteral("it is not a regular file");
}

bool FileAccess::readAll(const QString &path, QByteArray *bytes, QString *error)
{
    bytes->clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // Looked at before it is opened: opening a named pipe would wait for a
    // writer, and a device can deliver bytes without end.
    if (::stat(name.constData(), &info) != 0) {
        setError(error, qt_error_string(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        setError(error, notAFileReason(info.st_mode));
        return false;
    }
    // O_NONBLOCK: should the name have been replaced by a pipe meanwhile,
    // the open does not wait; fstat() below then refuses it.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        setError(error, qt_error_string(errno));
        return false;
    }
    const bool ok = readOpened(fd, bytes, error);
    ::close(fd);
    if (!ok)
        bytes->clear();
    return ok;
}

bool FileAccess::readOpened(int fd, QByteArray *bytes, QString *error)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        setError(error, qt_error_string(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        setError(error, notAFileReason(info.st_mode));
        return false;
    }
    if (info.st_size > MaxReadSize) {
        setError(error, QStringLiteral("it is %1 bytes long; a project file may have at most "
                                       "%2 bytes (256 MiB)")
                            .arg(qint64(info.st_size))
                            .arg(MaxReadSize));
        return false;
    }
    try {
        // One byte more than the size: a file that grew since is noticed.
        bytes->resize(qsizetype(info.st_size) + 1);
    } catch (const std::bad_alloc &) {
        setError(error, QStringLiteral("there is not enough memory to read it"));
        return false;
    }
    qsizetype done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + done, size_t(bytes->size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setError(error, qt_error_string(errno));
            return false;
        }
        if (n == 0)
            break;
        done += n;
    }
    if (done > info.st_size) {
        setError(error, QStringLiteral("it changed while it was read"));
        return false;
    }
    bytes->truncate(done);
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
