/*
 * Exercises saving and loading of project files against the real file system. Two trees, compilers
 * and variables, are built from short shape strings, written through ProjectFile, read back and
 * compared by their dump or by raw bytes, and the folder is listed to catch leftovers. Failures
 * are provoked with real kernel refusals: a missing folder, a folder in the file's place, a file
 * size limit, a killed process and missing permissions. For the last of these the test program
 * copies itself and starts the copy with two environment variables set, which main checks first to
 * take the child's path instead of running tests.
 */
#include "core/model/datanodes.h"
#include "core/project/fileaccess.h"
#include "core/project/projectfile.h"
#include "core/project/propertybag.h"
#include "projecttree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ProjectTree::dump;
using ProjectTree::make;

// Its presence alone turns the program into the child; its value picks the attempt. The parent
// sets both variables in unprivilegedFailures.
const char *ChildModeVariable = "KESTRUNE_IO_CHILD";
const char *ChildPathVariable = "KESTRUNE_IO_PATH";

// Owns the two trees that a project file holds. ProjectFile takes them by reference, so the
// Project must outlive the call.
struct Project
{
    std::unique_ptr<DataNodes> compilers;
    std::unique_ptr<DataNodes> variables;
};

// Mixes several compilers, an option with more than one value, an empty value and a Cyrillic
// variable name, so that a round trip covers more than plain ASCII.
Project sampleProject()
{
    return {make(dnsCompilers, QStringLiteral("gcc:-c=!a.c,b.c;-o=out|cl:/nologo=")),
            make(dnsVariables, QStringLiteral("FILE1=x.c|ДИР=/tmp"))};
}

QByteArray contentOf(const QString &path)
{
    // An unopenable file yields a marker text and not an empty array, so a comparison with
    // expected bytes fails visibly even where the expected content is empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList entriesOf(const QString &folder)
{
    // Hidden entries are included because a temporary file may have a name starting with a dot.
    // Sorting by name makes the list comparable with a fixed one.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// Runs inside the child started as an unprivileged user: tries the save or
// load named in the environment and prints what it got.
int runChild()
{
    const QByteArray mode = qgetenv(ChildModeVariable);
    const QString path = qEnvironmentVariable(ChildPathVariable);
    Project project = sampleProject();
    bool ok = false;
    QString error;
    // Both "save" and "rename" end up here: they differ in the permissions the parent has set up,
    // not in the call.
    if (mode != "load") {
        ok = ProjectFile::save(path, *project.compilers, *project.variables, &error);
    } else {
        const ProjectFile::ReadResult result =
            ProjectFile::load(path, *project.compilers, *project.variables);
        ok = result.ok;
        error = result.error;
    }
    // The error text goes to stdout without a line break, because the parent compares the whole
    // output with the expected message.
    std::fputs(qPrintable(error), stdout);
    // Failure is what the parent expects, so a refused attempt exits with 0 and one that succeeds
    // exits with 2.
    return ok ? 2 : 0;
}

// Restores the file size limit and SIGXFSZ when the test ends.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit fails with EFBIG instead, which the code under test can report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the old limits leaves the hard limit as it was. Lowering just the soft one
        // lets the destructor raise it again without privileges.
        rlimit capped = m_old;
        capped.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal handler comes back, so there is no moment in which
        // a write could meet the cap with the default action in place.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Must be checked before relying on the cap: if setrlimit failed, the save would simply
    // succeed.
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

} // namespace

class TestProjectFileIo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void savedFileOpensToTheSameProject();
    void openThenSaveGivesIdenticalBytes();
    void largeFileOpensWhateverTheItemOrder_data();
    void largeFileOpensWhateverTheItemOrder();
    void saveOverALongerFileLeavesTheNewLength();
    void saveKeepsTheFileMode();
    void rootSaveKeepsTheOwner();
    void killedSaveLeavesNothingBehind();
    void saveIntoAMissingFolderFails();
    void saveOverAFolderFails();
    void failedWriteKeepsTheOldFile();
    void unprivilegedFailures_data();
    void unprivilegedFailures();

private:
    // Replaced by init before each test function and data row. Destroying the old object removes
    // its folder with what the test left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this slot by its name before each test function, and again for each data row, so
// no test sees the files of another.
void TestProjectFileIo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestProjectFileIo::savedFileOpensToTheSameProject()
{
    const QString path = m_dir->filePath(QStringLiteral("demo.kst"));
    Project saved = sampleProject();
    QString error;
    QVERIFY2(ProjectFile::save(path, *saved.compilers, *saved.variables, &error),
             qPrintable(error));
    QVERIFY(error.isEmpty());
    // The target trees start with other content, a compiler named "other", so the comparison below
    // also shows that load replaces what was there and does not add to it.
    Project opened{make(dnsCompilers, QStringLiteral("other")), make(dnsVariables, QString())};
    const ProjectFile::ReadResult result =
        ProjectFile::load(path, *opened.compilers, *opened.variables);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.version, 3);
    QCOMPARE(dump(*opened.compilers), dump(*saved.compilers));
    QCOMPARE(dump(*opened.variables), dump(*saved.variables));
    // The project must be the sole entry, hidden ones included: a temporary file used for saving
    // has to be gone by now.
    QCOMPARE(entriesOf(m_dir->path()), QStringList{QStringLiteral("demo.kst")});
}

void TestProjectFileIo::openThenSaveGivesIdenticalBytes()
{
    const QString path = m_dir->filePath(QStringLiteral("demo.kst"));
    Project saved = sampleProject();
    QVERIFY(ProjectFile::save(path, *saved.compilers, *saved.variables, nullptr));
    const QByteArray first = contentOf(path);

    Project opened{make(dnsCompilers, QString()), make(dnsVariables, QString())};
    QVERIFY(ProjectFile::load(path, *opened.compilers, *opened.variables).ok);
    const QString again = m_dir->filePath(QStringLiteral("again.kst"));
    // Saved once under a new name and once over the file just opened, since replacing an existing
    // file may take another path than creating one. Both must give the first bytes again.
    QVERIFY(ProjectFile::save(again, *opened.compilers, *opened.variables, nullptr));
    QVERIFY(ProjectFile::save(path, *opened.compilers, *opened.variables, nullptr));
    QCOMPARE(contentOf(again), first);
    QCOMPARE(contentOf(path), first);
}

void TestProjectFileIo::largeFileOpensWhateverTheItemOrder_data()
{
    // The order in which the compilers' items are stored; the reader looks
    // them up by key, so every order is the same project.
    QTest::addColumn<QString>("order");
    QTest::newRow("as written") << QStringLiteral("written");
    QTest::newRow("pairs swapped") << QStringLiteral("swapped");
    QTest::newRow("last first") << QStringLiteral("reversed");
}

void TestProjectFileIo::largeFileOpensWhateverTheItemOrder()
{
    QFETCH(QString, order);
    // Several MB: far more than the reader keeps of a file it has read.
    constexpr int Compilers = 3000;
    QStringList shape;
    for (int c = 1; c <= Compilers; ++c) {
        // Names are long to make the file big, and their length, option and value vary with c. For
        // c = 51 the name is "c51" followed by 901 letters, the option -p2 and the values v51 and
        // w.
        shape << QStringLiteral("c%1 %2:-p%3=v%4,w")
                     .arg(c)
                     .arg(QString(900 + c % 50, QLatin1Char('x')))
                     .arg(c % 7)
                     .arg(c);
    }
    Project saved{make(dnsCompilers, shape.join(QLatin1Char('|'))),
                  make(dnsVariables, QStringLiteral("V=a"))};
    PropertyBag file, content, collection;
    // The encoded project is taken apart level by level, file, content, then compilers, to get at
    // the stored items without knowing how each is encoded inside.
    QVERIFY(file.setContents(ProjectFile::write(*saved.compilers, *saved.variables), nullptr));
    QVERIFY(file.ReadBag("_Content", &content, nullptr));
    QVERIFY(content.ReadBag("Compilers", &collection, nullptr));
    // Item keys count from 1, so the list holds key numbers and not indexes.
    QList<int> positions;
    for (int k = 1; k <= Compilers; ++k)
        positions << k;
    if (order == QLatin1StringView("swapped")) {
        // Turns 1, 2, 3, 4 into 2, 1, 4, 3. The bound k + 1 keeps the second index inside the
        // list.
        for (int k = 0; k + 1 < Compilers; k += 2)
            positions.swapItemsAt(k, k + 1);
    } else if (order == QLatin1StringView("reversed")) {
        std::reverse(positions.begin(), positions.end());
    }
    PropertyBag stored;
    stored.WriteProperty("Count", qint32(Compilers));
    // Each item keeps its key and its bytes; just the place in the bag changes. Item2 may come
    // before Item1 but still names the same compiler.
    for (int k : std::as_const(positions)) {
        const QString key = QStringLiteral("Item%1").arg(k);
        stored.WriteProperty(key, collection.ReadProperty(key));
    }
    // The outer bags are rebuilt from the inside out, because a nested bag is stored as its
    // finished bytes and later changes to it would not reach its parent.
    PropertyBag storedContent;
    storedContent.WriteProperty("Compilers", stored.Contents());
    storedContent.WriteProperty("Variables", content.ReadProperty("Variables"));
    PropertyBag storedFile;
    storedFile.WriteProperty("_FileFormatDescription", ProjectFile::Description);
    storedFile.WriteProperty("_FileFormatIdentification", ProjectFile::Version3);
    storedFile.WriteProperty("_Content", storedContent.Contents());
    const QString path = m_dir->filePath(QStringLiteral("large.kst"));
    // Written as raw bytes, since ProjectFile::save takes trees and would choose the item order
    // itself.
    QVERIFY(FileAccess::writeAll(path, storedFile.Contents(), nullptr));
    // Guards the premise of the test: if the encoding became more compact, the file might no
    // longer be large and the rows would prove less.
    QVERIFY(QFileInfo(path).size() > 3 * 1024 * 1024);

    Project opened{make(dnsCompilers, QString()), make(dnsVariables, QString())};
    const ProjectFile::ReadResult result =
        ProjectFile::load(path, *opened.compilers, *opened.variables);
    QVERIFY2(result.ok, qPrintable(result.error));
    // The dump is compared with the tree in its original order, so the order has to come from the
    // key numbers and not from the position in the file.
    QCOMPARE(dump(*opened.compilers), dump(*saved.compilers));
    QCOMPARE(dump(*opened.variables), dump(*saved.variables));
}

void TestProjectFileIo::saveOverALongerFileLeavesTheNewLength()
{
    const QString path = m_dir->filePath(QStringLiteral("demo.kst"));
    Project project = sampleProject();
    const QByteArray expected = ProjectFile::write(*project.compilers, *project.variables);
    // The old file is ten times as long as the new content. Writing over it without truncating
    // would leave a tail of x that the size check catches.
    QVERIFY(writeFile(path, QByteArray(expected.size() * 10, 'x')));
    QString error;
    QVERIFY2(ProjectFile::save(path, *project.compilers, *project.variables, &error),
             qPrintable(error));
    QCOMPARE(QFileInfo(path).size(), expected.size());
    QCOMPARE(contentOf(path), expected);
}

void TestProjectFileIo::saveKeepsTheFileMode()
{
    // Replacing the file by a new one must not widen or narrow who may read it.
    const QString path = m_dir->filePath(QStringLiteral("demo.kst"));
    QVERIFY(writeFile(path, "old"));
    // Equals 0640: the group may read, others have no access. That differs from what a newly
    // created file usually gets, so a mode that is not carried over shows up.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));
    Project project = sampleProject();
    QVERIFY(ProjectFile::save(path, *project.compilers, *project.variables, nullptr));
    // QFile also reports the rights of the current user, which were not part of the mode set
    // above. They are masked out to compare owner, group and others alone.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), mode);
}

// Root saving another user's project must not take it from its owner.
void TestProjectFileIo::rootSaveKeepsTheOwner()
{
    // Giving a file away with chown is reserved to root, so other users skip the test.
    if (geteuid() != 0)
        QSKIP("needs root to give the file to another user");
    const QString path = m_dir->filePath(QStringLiteral("demo.kst"));
    QVERIFY(writeFile(path, "old"));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    Project project = sampleProject();
    QString error;
    QVERIFY2(ProjectFile::save(path, *project.compilers, *project.variables, &error),
             qPrintable(error));
    struct stat info;
    QCOMPARE(::stat(name.constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(65534));
    QCOMPARE(info.st_gid, gid_t(65534));
    // The mask drops the file type bits that stat returns in the same field and keeps the
    // permission, set-id and sticky bits.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(contentOf(path), ProjectFile::write(*project.compilers, *project.variables));
}

// A save killed while it writes (kill -9) leaves nothing behind: no
// temporary file shows beside the project while the bytes are written; the
// file appears whole or not at all.
void TestProjectFileIo::killedSaveLeavesNothingBehind()
{
    const QString path = m_dir->filePath(QStringLiteral("demo.kst"));
    // Large enough that writing takes a while, which gives the parent a chance to interrupt it.
    const QByteArray big(128 * 1024 * 1024, 'k');
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child leaves through _exit, so it runs no destructors or exit handlers inherited from
    // the parent; those would include removing the temporary folder that the parent still
    // examines.
    if (child == 0) {
        QString error;
        FileAccess::writeAll(path, big, &error);
        ::_exit(0);
    }
    // Killed as soon as anything shows in the folder, or once done.
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs. The loop therefore ends when the
    // child has finished or when an entry appears, whichever comes first.
    while (::waitpid(child, &status, WNOHANG) == 0 && entriesOf(m_dir->path()).isEmpty())
        QTest::qSleep(1);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    // When the kill lands is a matter of timing, so both outcomes are accepted: an empty folder,
    // or the project under its final name. A name other than demo.kst is a failure.
    const QStringList entries = entriesOf(m_dir->path());
    QVERIFY2(entries.isEmpty() || entries == QStringList{QStringLiteral("demo.kst")},
             qPrintable(entries.join(u' ')));
    // If the file did appear, it must already have its full size; a partly written one under the
    // final name would fail here.
    if (!entries.isEmpty())
        QCOMPARE(QFileInfo(path).size(), big.size());
}

void TestProjectFileIo::saveIntoAMissingFolderFails()
{
    const QString path = m_dir->filePath(QStringLiteral("missing/demo.kst"));
    Project project = sampleProject();
    QString error;
    QVERIFY(!ProjectFile::save(path, *project.compilers, *project.variables, &error));
    QCOMPARE(error, QStringLiteral("Cannot save %1: No such file or directory").arg(path));
    // A failed save must not create the missing folder as a side effect.
    QVERIFY(entriesOf(m_dir->path()).isEmpty());
}

void TestProjectFileIo::saveOverAFolderFails()
{
    const QString path = m_dir->filePath(QStringLiteral("demo.kst"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("demo.kst")));
    // A file inside shows later that the folder was not cleared or replaced on the way to the
    // error.
    QVERIFY(writeFile(path + QStringLiteral("/inside"), "keep"));
    Project project = sampleProject();
    QString error;
    QVERIFY(!ProjectFile::save(path, *project.compilers, *project.variables, &error));
    // The system's reason is left open and just the start of the message is fixed. The next check
    // demands that some real reason follows it.
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save %1: ").arg(path)), qPrintable(error));
    QVERIFY(!error.endsWith(QLatin1StringView("Unknown error")));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(contentOf(path + QStringLiteral("/inside")), QByteArray("keep"));
    QCOMPARE(entriesOf(m_dir->path()), QStringList{QStringLiteral("demo.kst")});
}

void TestProjectFileIo::failedWriteKeepsTheOldFile()
{
    // A write that fails half-way (as on a full disk): the size limit makes
    // the kernel refuse the bytes past the first 64.
    const QString path = m_dir->filePath(QStringLiteral("demo.kst"));
    const QByteArray old("the old project");
    QVERIFY(writeFile(path, old));
    Project project = sampleProject();
    // Declared outside the block because the results are checked after the limit is lifted. The
    // cap holds for the whole process, so a test log written to a file would be hit by it too.
    bool saved = true;
    QString error;
    {
        FileSizeLimit limit(64);
        QVERIFY(limit.ok());
        saved = ProjectFile::save(path, *project.compilers, *project.variables, &error);
    }
    QVERIFY(!saved);
    QCOMPARE(error, QStringLiteral("Cannot save %1: File too large").arg(path));
    // The old bytes must survive in full, which rules out opening the project itself for writing
    // before the new content is complete.
    QCOMPARE(contentOf(path), old);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{QStringLiteral("demo.kst")});
}

void TestProjectFileIo::unprivilegedFailures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("save into a read-only folder") << "save"   << "Permission denied";
    // The temporary file can be made, but the rename over a file of
    // another user in a sticky folder is refused: a failing commit.
    QTest::newRow("rename refused")               << "rename" << "Operation not permitted";
    // The single row that loads; its message starts with "Cannot open" where the other two say
    // "Cannot save".
    QTest::newRow("open an unreadable file")      << "load"   << "Permission denied";
    // clang-format on
}

void TestProjectFileIo::unprivilegedFailures()
{
    QFETCH(QString, mode);
    QFETCH(QString, reason);
    // Permission checks pass for root, so the attempt runs in a child under
    // the unprivileged user "nobody" when the tests run as root.
    QStringList command;
    // For an ordinary user the command stays without a prefix and the copy runs directly, because
    // permission checks already apply to that user.
    if (geteuid() == 0) {
        if (!QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
            command = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                       QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                       QStringLiteral("--")};
        } else if (!QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
            command = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"),
                       QStringLiteral("--")};
        } else {
            QSKIP("running as root without setpriv or runuser");
        }
    } else if (mode == QLatin1StringView("rename")) {
        // In a sticky folder an entry may be replaced by its own owner, the folder's owner or
        // root. A user who made both the file and the folder would not be refused.
        QSKIP("needs root to give the folder to another user");
    }
    // The child needs to reach its own program and the folder: both go into
    // a folder that everybody may enter.
    const QString root = m_dir->path();
    // QTemporaryDir creates its folder for the owner alone. The hex digits of QFile::Permissions
    // stand for owner, current user, group and others, so 0x7755 is mode 0755.
    QVERIFY(QFile::setPermissions(root, QFile::Permissions(0x7755)));
    const QString program = m_dir->filePath(QStringLiteral("child"));
    // The program is copied because the build folder may be closed to the other user.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    QVERIFY(QFile::setPermissions(program, QFile::Permissions(0x7755)));

    const QString folder = m_dir->filePath(QStringLiteral("project"));
    QVERIFY(QDir(root).mkdir(QStringLiteral("project")));
    const QString path = folder + QStringLiteral("/demo.kst");
    // Differs from the sample project that the child tries to save, so a save that went through
    // would change the bytes compared at the end.
    Project original{make(dnsCompilers, QStringLiteral("kept")), make(dnsVariables, QString())};
    const QByteArray old = ProjectFile::write(*original.compilers, *original.variables);
    // Has to happen while the folder is still writable; the branches below take rights away.
    QVERIFY(writeFile(path, old));
    if (mode == QLatin1StringView("save")) {
        // The file itself is writable, so only a save that writes it in
        // place could succeed: the temporary file cannot be created.
        QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x6666)));
        QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x5555)));
    } else if (mode == QLatin1StringView("rename")) {
        QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x6666)));
        // The sticky bit has no counterpart in QFile::Permissions, hence the direct chmod.
        // Everybody may create files in the folder, so the attempt gets as far as the rename.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
    } else {
        // The file loses all rights while the folder stays open to enter, so the refusal comes
        // from opening the file and not from reaching it.
        QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
        QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
    }

    QProcess child;
    // The child inherits the parent's environment and gets two additions, which make main in the
    // copy call runChild.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildModeVariable), mode);
    env.insert(QString::fromLatin1(ChildPathVariable), path);
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(root);
    command << program;
    // The arguments are passed by reference, so start sees the list after takeFirst has removed
    // the program name. Without a prefix that name is the copy itself and the list is empty.
    child.start(command.takeFirst(), command);
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    // Exit code 2 means the attempt succeeded against expectation; other codes may come from the
    // prefix command, so its error output is part of the message.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output + errors));
    const QString verb =
        mode == QLatin1StringView("load") ? QStringLiteral("open") : QStringLiteral("save");
    QCOMPARE(output, QStringLiteral("Cannot %1 %2: %3").arg(verb, path, reason));

    // Rights are given back so that an ordinary user can read the file for the comparison and
    // QTemporaryDir can delete the folder.
    QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7700)));
    QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x6600)));
    // Holds for the three modes alike: a refused save or load leaves the stored project as it was,
    // with no second file beside it.
    QCOMPARE(contentOf(path), old);
    QCOMPARE(entriesOf(folder), QStringList{QStringLiteral("demo.kst")});
}

int main(int argc, char **argv)
{
    // Checked before QTest starts, so the child prints nothing but its error text. This check is
    // why main is written out and not generated by a Qt Test macro.
    if (qEnvironmentVariableIsSet(ChildModeVariable))
        return runChild();
    // Needed before the tests run, because applicationFilePath depends on an application object.
    QCoreApplication app(argc, argv);
    TestProjectFileIo test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_projectfile_io.moc"
