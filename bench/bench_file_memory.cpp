// The peak memory that opening a project file takes, against the file's own
// size: hostile files of millions of tiny entries, and a project of a million
// small nodes. Each figure is the rise of the peak resident size while
// ProjectFile::load reads the file (whether it accepts it or not).

#include "benchsupport.h"
#include "core/model/datanodes.h"
#include "core/project/fileaccess.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"
#include "core/project/propertybag.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// The peak may rise to this many times the file's size.
constexpr double Goal = 12.0;

void appendU16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xff)).append(char(value >> 8));
}

void appendU32(QByteArray &bytes, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xff));
}

// A bag of `count` Boolean entries whose keys `keyOf` gives, written byte by
// byte: the codec itself refuses to write some of these shapes.
QByteArray booleanBag(quint32 count, const std::function<QByteArray(quint32)> &keyOf)
{
    QByteArray bytes("KBAG\x01", 5);
    appendU32(bytes, count);
    for (quint32 i = 0; i < count; ++i) {
        const QByteArray key = keyOf(i);
        appendU16(bytes, quint16(key.size()));
        bytes.append(key).append('\x03').append('\x01');
    }
    return bytes;
}

// Four letters out of 64, so that every key differs.
QByteArray distinctKey(quint32 i)
{
    static const char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    QByteArray key(4, ' ');
    for (int k = 0; k < 4; ++k)
        key[k] = letters[(i >> (6 * k)) & 63];
    return key;
}

// A version-3 file whose Compilers collection is `collection`.
QByteArray fileAround(const QByteArray &collection)
{
    PropertyBag content;
    content.WriteProperty("Compilers", collection);
    content.WriteProperty("Variables", PropertyBag().Contents());
    PropertyBag file;
    file.WriteProperty("_FileFormatIdentification", ProjectFile::Version3);
    file.WriteProperty("_Content", content.Contents());
    return file.Contents();
}

// `compilers` compilers of `parameters` parameters each, every text empty.
bool writeProject(const QString &path, int compilers, int parameters)
{
    ProjectRoots project;
    for (int c = 0; c < compilers; ++c) {
        DataNode *compiler = project.compilers.Add(QString());
        for (int p = 0; p < parameters; ++p)
            compiler->Childs()->Add(QString());
    }
    return ProjectFile::save(path, project.compilers, project.variables, nullptr);
}

bool report(const char *name, const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    QString error;
    const BenchSupport::PeakGrowth growth = BenchSupport::measurePeakGrowth([&] {
        ProjectRoots project;
        const ProjectFile::ReadResult result =
            ProjectFile::load(path, project.compilers, project.variables);
        error = result.ok ? QStringLiteral("(read)") : result.error.section(u':', 1).trimmed();
        return true;
    });
    if (!growth.figures)
        return false;
    std::printf("%s file_bytes=%lld peak_growth_bytes=%lld peak_exact=%d result=%s\n", name, size,
                growth.bytes, growth.peakReset ? 1 : 0, qPrintable(error));
    std::printf("BENCH %s ratio=%.2f goal=%.1f\n", name, double(growth.bytes) / double(size), Goal);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return BenchSupport::fail("bench_file_memory", "cannot create a temporary folder");
    const QString tiny = dir.filePath(QStringLiteral("tiny.kst"));
    const QString distinct = dir.filePath(QStringLiteral("distinct.kst"));
    const QString nodes = dir.filePath(QStringLiteral("nodes.kst"));
    const QString nested = dir.filePath(QStringLiteral("nested.kst"));
    // 16 Mi entries of 4 bytes (empty key, Boolean): a 64 MiB file.
    if (!FileAccess::writeAll(tiny, booleanBag(16u << 20, [](quint32) { return QByteArray(); }),
                              nullptr) ||
        !FileAccess::writeAll(distinct, booleanBag(8u << 20, distinctKey), nullptr) ||
        !FileAccess::writeAll(
            nested, fileAround(booleanBag(16u << 20, [](quint32) { return QByteArray(); })),
            nullptr) ||
        !writeProject(nodes, 1000, 1000))
        return BenchSupport::fail("bench_file_memory", "cannot write the files");
    const bool ok = report("file-memory-tiny-entries", tiny) &&
                    report("file-memory-distinct-keys", distinct) &&
                    report("file-memory-nested-tiny-entries", nested) &&
                    report("file-memory-million-nodes", nodes);
    return ok ? 0 : BenchSupport::fail("bench_file_memory", "cannot read /proc/self/status");
}
