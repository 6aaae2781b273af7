// Writes the seed files of fuzz/corpus: valid files of each format version
// ("v1-", "v2-", "v3-") and damaged ones ("bad-"). The corpus replay test
// relies on these prefixes. Usage: fuzz_make_corpus <folder>

#include "core/model/datanodes.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"
#include "core/project/propertybag.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// The tree covers the shapes a project can hold: three levels of nesting, a name outside ASCII, an
// entry switched off, an entry without children, and a variable with two values.
void sample(ProjectRoots &r)
{
    DataNode *gcc = r.compilers.Add(QStringLiteral("gcc"));
    DataNode *c = gcc->Childs()->Add(QStringLiteral("-c"));
    c->Childs()->Add(QStringLiteral("${FILE1}"));
    c->Childs()->Add(QStringLiteral("größe.c"));
    gcc->Childs()->Add(QStringLiteral("-o"))->SetActive(false);
    r.compilers.Add(QStringLiteral("cd"))->Childs()->Add(QStringLiteral("/tmp"));
    DataNode *file = r.variables.Add(QStringLiteral("FILE1"));
    file->Childs()->Add(QStringLiteral("a.c"));
    file->Childs()->Add(QStringLiteral("b.c"));
    r.variables.Add(QStringLiteral("EMPTY"));
}

// Goes down one key of the path per step and returns the raw bytes of the last bag. An empty path
// gives back the outer bag's contents.
QByteArray bagAt(const QByteArray &bytes, const QStringList &path)
{
    PropertyBag bag;
    bag.setContents(bytes, nullptr);
    for (const QString &key : path) {
        PropertyBag next;
        bag.ReadBag(key, &next, nullptr);
        bag = next;
    }
    return bag.Contents();
}

bool put(const QDir &dir, const char *name, const QByteArray &bytes)
{
    QFile f(dir.filePath(QLatin1StringView(name)));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // QDir does not create the folder. If it is missing, the first put() fails and the program
    // returns 1.
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    ProjectRoots empty;
    ProjectRoots full;
    sample(full);
    const QByteArray v3 = ProjectFile::write(full.compilers, full.variables);
    const QByteArray compilers =
        bagAt(v3, {QStringLiteral("_Content"), QStringLiteral("Compilers")});

    PropertyBag v1;
    PropertyBag list;
    list.setContents(compilers, nullptr);
    // Version 1 is flat: the entries of the compilers list stand at the top level, with no
    // identification, no _Content and no variables.
    for (int i = 0; i < list.count(); ++i)
        v1.WriteProperty(list.keyAt(i), list.ReadProperty(list.keyAt(i)));
    PropertyBag v2;
    // Version 2 wraps the same list in _Content behind an identification, still without variables.
    v2.WriteProperty("_FileFormatIdentification", "KESTRF#0002");
    PropertyBag content;
    content.WriteProperty("Compilers", compilers);
    v2.WriteProperty("_Content", content.Contents());
    PropertyBag unknown;
    // Well formed apart from the identification, which differs from the one above in letter case
    // and number.
    unknown.WriteProperty("_FileFormatIdentification", "kestrf#0003");
    unknown.WriteProperty("_Content", content.Contents());

    // A \x escape takes in all hex digits that follow it. The one before _Content ends there only
    // because an underscore is not a hex digit.
    const char forgedBytes[] = "KBAG\x01\x01\x00\x00\x00\x08\x00_Content\x04\xff\xff\xff\xff";
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // The -1 leaves out the literal's closing null.
    const QByteArray forged(forgedBytes, sizeof forgedBytes - 1);
    QByteArray badType = v3;
    // Writing detaches badType from v3, so v3 stays intact for the files below. The offset needs
    // v3 to hold at least 34 bytes.
    badType[33] = char(9);
    // The chain stops at the first file that cannot be written. The later ones are then not
    // written, and the result is 1.
    bool ok = put(dir, "v3-empty.kst", ProjectFile::write(empty.compilers, empty.variables)) &&
              put(dir, "v3-sample.kst", v3) && put(dir, "v2-sample.kst", v2.Contents()) &&
              put(dir, "v1-sample.kst", v1.Contents()) && put(dir, "bad-empty.kst", QByteArray()) &&
              put(dir, "bad-truncated.kst", v3.left(v3.size() / 2)) &&
              put(dir, "bad-type.kst", badType) && put(dir, "bad-4gib.kst", forged) &&
              put(dir, "bad-identification.kst", unknown.Contents()) &&
              put(dir, "bad-text.kst", QByteArray("Count=1\nItem1=gcc\n"));
    return ok ? 0 : 1;
}
