#include "core/project/fileaccess.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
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

const char *FileAccess::releasePages(const char *begin, const char *end)
{
    static const quintptr page = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr first = (quintptr(begin) + page - 1) & ~(page - 1);
    const quintptr last = quintptr(end) & ~(page - 1);
    if (first >= last)
        return begin;
    // Only a hint: when it fails the pages simply stay.
    ::madvise(reinterpret_cast<void *>(first), size_t(last - first), MADV_DONTNEED);
    return begin + (last - quintptr(begin));
}

bool FileAccess::writeAll(const QString &path, const QByteArray &bytes, QString *error)
{
    // A link is followed: the file it names gets the new content and the
    // link stays.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    struct stat old;
    const bool exists = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    const Kept kept = exists ? Kept{true, old.st_mode & 07777, old.st_uid, old.st_gid} : Kept{};
    bool tried = false;
    const bool ok = writeUnnamed(target, bytes, kept, &tried, error);
    if (tried)
        return ok;
    return writeThroughTemporaryFile(target, bytes, kept, error);
}

// An unnamed file (O_TMPFILE) leaves nothing behind when the program dies
// while writing it: it gets a name only once its bytes are on disk.
bool FileAccess::writeUnnamed(const QString &target, const QByteArray &bytes, const Kept &kept,
                              bool *tried, QString *error)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A file system or kernel without unnamed files: the usual way.
        *tried = !(errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
        if (*tried)
            setError(error, qt_error_string(errno));
        return false;
    }
    *tried = true;
    const bool ok = writeOpened(fd, bytes, kept, error) && linkInto(fd, target, kept, error);
    ::close(fd);
    if (ok)
        syncFolderOf(target);
    return ok;
}

bool FileAccess::writeOpened(int fd, const QByteArray &bytes, const Kept &kept, QString *error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setError(error, qt_error_string(errno));
            return false;
        }
        done += n;
    }
    keepOwnerAndMode(fd, kept);
    // A full disk can show only here.
    if (::fsync(fd) != 0) {
        setError(error, qt_error_string(errno));
        return false;
    }
    return true;
}

// As editors do: the replaced file keeps its mode, and, where this program
// may give it (root saving another user's file), its owner and group.
void FileAccess::keepOwnerAndMode(int fd, const Kept &kept)
{
    if (!kept.exists)
        return;
    if (::geteuid() == 0 || kept.uid == ::geteuid())
        (void)::fchown(fd, kept.uid, kept.gid);
    (void)::fchmod(fd, kept.mode);
}

// Gives the written file its name: at once when the name is free, else
// through a temporary name renamed over the old file (the only moment
// something could be left behind).
bool FileAccess::linkInto(int fd, const QString &target, const Kept &kept, QString *error)
{
    const QByteArray name = QFile::encodeName(target);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const auto linkAs = [&](const QByteArray &as) {
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, as.constData(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != ENOENT) // without /proc: needs the privilege to link by descriptor
            return errno;
        return ::linkat(fd, "", AT_FDCWD, as.constData(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    };
    if (!kept.exists) {
        const int failed = linkAs(name);
        if (failed == 0)
            return true;
        if (failed != EEXIST) {
            setError(error, qt_error_string(failed));
            return false;
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary =
            name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int failed = linkAs(temporary);
        if (failed == EEXIST)
            continue;
        if (failed != 0) {
            setError(error, qt_error_string(failed));
            return false;
        }
        if (::rename(temporary.constData(), name.constData()) == 0)
            return true;
        setError(error, qt_error_string(errno));
        ::unlink(temporary.constData());
        return false;
    }
    setError(error, qt_error_string(EEXIST));
    return false;
}

bool FileAccess::writeThroughTemporaryFile(const QString &target, const QByteArray &bytes,
                                           const Kept &kept, QString *error)
{
    QSaveFile file(target);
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
    keepOwnerAndMode(file.handle(), kept);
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
    syncFolderOf(target);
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
