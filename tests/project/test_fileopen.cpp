// What can be opened as a project: only regular files of a sane size, each
// other kind refused at once with its reason, the current project kept.
#include "core/model/datanodes.h"
#include "core/project/fileaccess.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A file of `size` bytes that takes no room on disk.
bool makeSparse(const QString &path, qint64 size)
{
    // Resizing an empty file moves its end without writing data, and the gap reads back as zero
    // bytes.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Binding a Unix socket creates its entry at path. The descriptor is stored in *fd before bind
// runs, so after a failed bind cleanup can still close it through m_socket.
bool makeSocket(const QString &path, int *fd)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // A name as long as sun_path is refused too: the structure starts zeroed and at least one zero
    // must remain after the copied name to end it.
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    *fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    return *fd >= 0 && ::bind(*fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

// The parent sets both variables for the child process; main looks at the path variable to choose
// between the reader and the tests.
const char *const ReaderPathVariable = "KESTRUNE_READER_PATH";
const char *const ReaderHeadroomVariable = "KESTRUNE_READER_HEADROOM_MIB";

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
    void memoryShortageIsAReason_data();
    void memoryShortageIsAReason();

private:
    // Replaced before each test function and each data row, so fixed names such as "fifo" can be
    // created again without a clash.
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
    // The number may soon belong to another open file; without the reset, the next cleanup would
    // close that one.
    m_socket = -1;
}

// A kind that starts with a slash is used as the path itself, others are names inside the
// temporary folder. The reason is compared as the beginning of the error text, so a row may leave
// out its end.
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
    // The cap is 256 * 1024 * 1024 = 268435456 bytes; this file has one more.
    QTest::newRow("one byte over the cap")
        << "large"
        << "it is 268435457 bytes long; a project file may have at most "
           "268435456 bytes (256 MiB)";
    // The size needs more than 32 bits: cut to 32 bits, 6442450944 would become 2147483648 and the
    // message would show a wrong number.
    QTest::newRow("6 GiB") << "huge"
                           << "it is 6442450944 bytes long";
    // The link is followed, so the reason is that of its target.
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
        // No process writes to this pipe. A plain blocking open for reading would wait for a
        // writer and the test would hang instead of getting a reason.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (kind == u"link")
            QVERIFY(QFile::link(fifo, path));
    } else if (kind == u"socket") {
        QVERIFY(makeSocket(path, &m_socket));
    } else if (kind == u"large") {
        QVERIFY(makeSparse(path, FileAccess::MaxReadSize + 1));
    } else if (kind == u"huge") {
        // The cast comes before the shift because 6 << 30 does not fit in an int.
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
    // 4096 zero bytes pass the checks on kind and size. readAll must therefore deliver them all,
    // and the refusal has to come from load looking at the content.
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

void TestFileOpen::memoryShortageIsAReason_data()
{
    // The headroom is what the reader may allocate beyond its size at the start. 64 MiB cannot
    // hold the 256 MiB sparse file; 96 MiB holds the 32 MiB of entry bytes but not their decoded
    // form.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("headroomMiB");
    // The buffer for the bytes does not fit.
    QTest::newRow("reading the bytes") << "sparse" << 64;
    // The bytes fit, the 8 Mi entries that they announce do not.
    QTest::newRow("decoding the entries") << "tiny entries" << 96;
}

// Memory that runs out while a file is read is a reason like any other: the
// program goes on. This program runs again as a reader whose address space
// is limited to what it has plus some headroom.
void TestFileOpen::memoryShortageIsAReason()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer needs more address space than the limit leaves");
#else
    QFETCH(QString, kind);
    QFETCH(int, headroomMiB);
    const QString path = m_dir->filePath(QStringLiteral("big.kst"));
    if (kind == u"sparse") {
        // Exactly the cap, so the size check lets the file through and the allocation is what
        // fails.
        QVERIFY(makeSparse(path, FileAccess::MaxReadSize));
    } else {
        // The length is given because the header contains zero bytes, at which a plain C string
        // would end.
        QByteArray bytes("KBAG\x01\x00\x00\x80\x00", 9); // 8 Mi entries
        bytes.reserve(9 + 4 * (8 << 20));
        for (int i = 0; i < (8 << 20); ++i)
            bytes.append("\x00\x00\x03\x01", 4); // "" = true
        QVERIFY(FileAccess::writeAll(path, bytes, nullptr));
    }
    QProcess reader;
    // The child starts from this process's own environment, so settings such as library paths
    // still apply.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1StringView(ReaderPathVariable), path);
    environment.insert(QLatin1StringView(ReaderHeadroomVariable), QString::number(headroomMiB));
    reader.setProcessEnvironment(environment);
    reader.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY2(reader.waitForFinished(60000), "the reader did not end");
    // Both streams are joined, so an extra warning on either one makes the final comparison fail.
    const QByteArray said = reader.readAllStandardOutput() + reader.readAllStandardError();
    // Checked before the exit code, which means nothing after a crash; an allocation failure
    // nobody catches would end the reader that way.
    QVERIFY2(reader.exitStatus() == QProcess::NormalExit, said.constData());
    QVERIFY2(reader.exitCode() == 0, said.constData());
    QCOMPARE(said, QByteArray("Cannot open ") + QFile::encodeName(path) +
                       ": there is not enough memory to read it\n");
#endif
}

// The reader of memoryShortageIsAReason: opens the file with the address
// space limited, prints the error and says by its status whether the project
// it held was kept.
int runReader()
{
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 size = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            // The line gives the size in kB after the 7 characters of "VmSize:". For "VmSize:
            // 100000 kB" the result is 100000 * 1024 = 102400000 bytes.
            if (line.startsWith("VmSize:"))
                size = line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    // Without a measured size the limit would be the bare headroom, so the reader stops with a
    // status of its own.
    if (size == 0)
        return 4;
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    // Only the soft limit changes; the hard one stays as getrlimit gave it. With 102400000 bytes
    // in use and 64 MiB of headroom the limit is 102400000 + 67108864 = 169508864.
    limit.rlim_cur =
        rlim_t(size) + (rlim_t(qEnvironmentVariableIntValue(ReaderHeadroomVariable)) << 20);
    ::setrlimit(RLIMIT_AS, &limit);
    ProjectRoots project;
    project.compilers.Add(QStringLiteral("kept"));
    const ProjectFile::ReadResult result = ProjectFile::load(
        qEnvironmentVariable(ReaderPathVariable), project.compilers, project.variables);
    std::printf("%s\n", result.error.toUtf8().constData());
    // The parent accepts status 0 alone, so a lost compiler node fails the test even when the
    // message is right.
    return project.compilers.Count() == 1 ? 0 : 5;
}

int main(int argc, char **argv)
{
    // Decided before any test object exists: the child prints just its error line and never
    // reaches the test that would start another child.
    if (qEnvironmentVariableIsSet(ReaderPathVariable))
        return runReader();
    QCoreApplication app(argc, argv);
    TestFileOpen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_fileopen.moc"
