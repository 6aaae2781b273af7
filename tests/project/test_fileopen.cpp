// What can be opened as a project: only regular files of a sane size, each
// other kind refused at once with its reason, the current project kept.
#include "datanodes.h"
#include "fileaccess.h"
#include "projectfile.h"
#include "projectroots.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file of `size` bytes that takes no room on disk.
bool makeSparse(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

bool makeSocket(const QString &path, int *fd)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    *fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    return *fd >= 0 && ::bind(*fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

} // namespace

class TestFileOpen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void refusedAtOnce_data();
    void refusedAtOnce();
    void regularFileIsJudgedByItsContent();
    void memoryShortageIsAReason();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_socket = -1;
};

void TestFileOpen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileOpen::cleanup()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

void TestFileOpen::refusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("named pipe") << "fifo"
                                << "it is a named pipe, not a file";
    QTest::newRow("endless device") << "/dev/zero"
                                    << "it is a device, not a file";
    QTest::newRow("empty device") << "/dev/null"
                                  << "it is a device, not a file";
    QTest::newRow("socket") << "socket"
                            << "it is a socket, not a file";
    QTest::newRow("one byte over the cap")
        << "large"
        << "it is 268435457 bytes long; a project file may have at most "
           "268435456 bytes (256 MiB)";
    QTest::newRow("6 GiB") << "huge"
                           << "it is 6442450944 bytes long";
    QTest::newRow("link to a pipe") << "link"
                                    << "it is a named pipe, not a file";
}

void TestFileOpen::refusedAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString path = kind.startsWith(u'/') ? kind : m_dir->filePath(kind);
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"fifo" || kind == u"link") {
        const QString fifo = m_dir->filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (kind == u"link")
            QVERIFY(QFile::link(fifo, path));
    } else if (kind == u"socket") {
        QVERIFY(makeSocket(path, &m_socket));
    } else if (kind == u"large") {
        QVERIFY(makeSparse(path, FileAccess::MaxReadSize + 1));
    } else if (kind == u"huge") {
        QVERIFY(makeSparse(path, qint64(6) << 30));
    }

    // Kept when the open fails: the nodes, and no event reaches them.
    ProjectRoots project;
    project.compilers.Add(QStringLiteral("gcc"));
    project.variables.Add(QStringLiteral("FILE1"));
    const ProjectFile::ReadResult result =
        ProjectFile::load(path, project.compilers, project.variables);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(QStringLiteral("Cannot open ") + path + QStringLiteral(": ") +
                                     reason),
             qPrintable(result.error));
    QCOMPARE(project.compilers.Count(), 1);
    QCOMPARE(project.compilers.Item(1)->Value(), QStringLiteral("gcc"));
    QCOMPARE(project.variables.Count(), 1);
}

// A regular file below the cap is read and judged by its content.
void TestFileOpen::regularFileIsJudgedByItsContent()
{
    const QString path = m_dir->filePath(QStringLiteral("zeros.kst"));
    QVERIFY(makeSparse(path, 4096));
    QByteArray bytes;
    QString error;
    QVERIFY2(FileAccess::readAll(path, &bytes, &error), qPrintable(error));
    QCOMPARE(bytes, QByteArray(4096, '\0'));
    ProjectRoots project;
    const ProjectFile::ReadResult result =
        ProjectFile::load(path, project.compilers, project.variables);
    QCOMPARE(result.error,
             QStringLiteral("Cannot open %1: it is not a Kestrune project file").arg(path));
}

// Memory that runs out while a file is read is a reason like any other: the
// program goes on. Run in a child whose address space is limited.
void TestFileOpen::memoryShortageIsAReason()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer needs more address space than the limit leaves");
#else
    const QString path = m_dir->filePath(QStringLiteral("big.kst"));
    QVERIFY(makeSparse(path, FileAccess::MaxReadSize));
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t(128) << 20;
        ::setrlimit(RLIMIT_AS, &limit);
        ProjectRoots project;
        const ProjectFile::ReadResult result =
            ProjectFile::load(path, project.compilers, project.variables);
        ::_exit(!result.ok && result.error.endsWith(
                                  QStringLiteral("there is not enough memory to read it"))
                    ? 0
                    : 3);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the reader ended by a signal");
    QCOMPARE(WEXITSTATUS(status), 0);
#endif
}

QTEST_GUILESS_MAIN(TestFileOpen)
#include "test_fileopen.moc"
