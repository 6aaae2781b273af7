/*
 * Turns the two root collections, compilers and variables, into one nested property bag and back,
 * and moves those bytes to and from disk. Loading runs from load() through readFile() to
 * readBytes(), which picks a reader by the stored identification. For versions 1 and 2 no
 * variables are read and a default one is set up instead. The readers fill the collections they
 * are given step by step and may leave them partly filled on failure, so load() reads into fresh
 * ones and hands the items over at the end.
 */
#include "core/project/projectfile.h"

#include "core/model/datanodes.h"
#include "core/project/fileaccess.h"
#include "core/project/propertybag.h"
#include "core/project/textpool.h"

#include <new>

namespace {

// Both keys stand in the outermost bag. Version 1 keeps its items in that same bag, so its reader
// must name them as allowed extras or the entry count would not match.
constexpr const char *IdentificationKey = "_FileFormatIdentification";
constexpr const char *DescriptionKey = "_FileFormatDescription";
// Counted in QChars: an unknown identification of 41 is shown as its first 40 followed by "...".
constexpr int MaxShownIdentification = 40;

ProjectFile::ReadResult failure(const QString &reason)
{
    ProjectFile::ReadResult result;
    result.error = reason;
    return result;
}

ProjectFile::ReadResult success(int version)
{
    ProjectFile::ReadResult result;
    result.ok = true;
    result.version = version;
    return result;
}

} // namespace

// Built from the inside out, because each bag must be complete before its encoding can be stored
// as a value in the bag above it.
QByteArray ProjectFile::write(const DataNodes &compilers, const DataNodes &variables)
{
    PropertyBag file;
    file.WriteProperty(DescriptionKey, Description);
    file.WriteProperty(IdentificationKey, Version3);
    PropertyBag content;
    content.WriteProperty("Compilers", compilers.WriteToBag().Contents());
    content.WriteProperty("Variables", variables.WriteToBag().Contents());
    file.WriteProperty("_Content", content.Contents());
    return file.Contents();
}

ProjectFile::ReadResult ProjectFile::read(const QByteArray &bytes, DataNodes &compilers,
                                          DataNodes &variables)
{
    // The bytes belong to the caller, so none of their pages are given back: released pages would
    // read as zeros afterwards.
    return readBytes(bytes, compilers, variables, false);
}

ProjectFile::ReadResult ProjectFile::readBytes(const QByteArray &bytes, DataNodes &compilers,
                                               DataNodes &variables, bool releaseRead)
{
    Q_ASSERT(compilers.DataNodesType() == dnsCompilers);
    Q_ASSERT(variables.DataNodesType() == dnsVariables);
    // Repeats the assertions for release builds, where Q_ASSERT checks nothing.
    if (compilers.DataNodesType() != dnsCompilers || variables.DataNodesType() != dnsVariables)
        return failure(QStringLiteral("the project roots are of the wrong type"));
    if (bytes.isEmpty())
        return failure(QStringLiteral("the file is empty"));
    if (!PropertyBag::hasMagic(bytes))
        return failure(QStringLiteral("it is not a Kestrune project file"));
    PropertyBag file;
    QString reason;
    if (!file.setContents(bytes, &reason))
        return damaged(reason);
    // Without the key the file counts as version 1; a key of another type is damage and does not
    // fall back.
    const PropertyValue id = file.ReadProperty(IdentificationKey, Version1);
    if (id.type() != PropertyValue::Type::String) {
        return damaged(
            QStringLiteral("the key \"%1\" has the type %2 instead of string")
                .arg(QLatin1StringView(IdentificationKey), PropertyValue::typeName(id.type())));
    }
    // Compared exactly: "kestrf#0003" is not a known identification.
    const QString identification = id.toString();
    if (identification == QLatin1StringView(Version1))
        return readVersion1(file, compilers, variables, releaseRead);
    if (identification == QLatin1StringView(Version2))
        return readContent(file, 2, compilers, variables, releaseRead);
    if (identification == QLatin1StringView(Version3))
        return readContent(file, 3, compilers, variables, releaseRead);
    QString shown = identification;
    if (shown.size() > MaxShownIdentification)
        shown = shown.left(MaxShownIdentification) + QStringLiteral("...");
    return failure(QStringLiteral("its format identification \"%1\" is unknown "
                                  "(known are %2 to %3)")
                       .arg(shown, QLatin1StringView(Version1), QLatin1StringView(Version3)));
}

ProjectFile::ReadResult ProjectFile::readVersion1(const PropertyBag &file, DataNodes &compilers,
                                                  DataNodes &variables, bool releaseRead)
{
    // The file bag is the Compilers collection itself; its two file keys are
    // the only keys it may hold besides the items. Read in place: a copy
    // without them would double the memory of a file of many entries.
    if (!file.contains("Count") && !file.contains(IdentificationKey)) {
        // With an identification but no "Count" the reading goes on, and ReadFromBag() reports the
        // missing count as damage.
        return failure(QStringLiteral("it holds neither a format identification nor a "
                                      "version-1 project; it is not a Kestrune project file"));
    }
    QString reason;
    TextPool pool;
    // Only those extra keys that are present are counted: a "Count" of 2 with both file keys needs
    // 2 + 1 + 2 = 5 entries.
    if (!compilers.ReadFromBag(file, &reason, {IdentificationKey, DescriptionKey}, pool,
                               releaseRead))
        return damaged(reason);
    setUpDefaultVariables(variables);
    return success(1);
}

ProjectFile::ReadResult ProjectFile::readContent(const PropertyBag &file, int version,
                                                 DataNodes &compilers, DataNodes &variables,
                                                 bool releaseRead)
{
    TextPool pool;
    PropertyBag content;
    PropertyBag collection;
    QString reason;
    if (!file.ReadBag("_Content", &content, &reason))
        return damaged(reason);
    if (!content.ReadBag("Compilers", &collection, &reason))
        return damaged(QStringLiteral("_Content: ") + reason);
    // Pages given back here lie between the start of the first item and the end of the last, so
    // "Variables" can still be read below.
    if (!compilers.ReadFromBag(collection, &reason, {}, pool, releaseRead))
        return damaged(QStringLiteral("_Content: Compilers: ") + reason);
    // For version 2 a "Variables" entry would be ignored, not refused.
    if (version < 3) {
        setUpDefaultVariables(variables);
        return success(version);
    }
    if (!content.ReadBag("Variables", &collection, &reason))
        return damaged(QStringLiteral("_Content: ") + reason);
    if (!variables.ReadFromBag(collection, &reason, {}, pool, releaseRead))
        return damaged(QStringLiteral("_Content: Variables: ") + reason);
    return success(version);
}

// Leaves exactly one variable, FILE1, with one empty value, whatever the collection held before. A
// version 3 file with no variables stays without any, as it never comes here.
void ProjectFile::setUpDefaultVariables(DataNodes &variables)
{
    variables.Clear();
    DataNode *file1 = variables.Add(QStringLiteral("FILE1"));
    file1->Childs()->Add(QString());
}

// Wraps the path collected on the way up, as in "the file is damaged (_Content: Compilers: Item2:
// the key "Value" is missing)".
ProjectFile::ReadResult ProjectFile::damaged(const QString &reason)
{
    return failure(QStringLiteral("the file is damaged (%1)").arg(reason));
}

ProjectFile::ReadResult ProjectFile::readFile(const QString &path, DataNodes &compilers,
                                              DataNodes &variables)
{
    QByteArray bytes;
    QString reason;
    ReadResult result;
    if (!FileAccess::readAll(path, &bytes, &reason)) {
        result = failure(reason);
    } else {
        // A file below the size cap can still hold more nodes than memory
        // takes; that is a reason to refuse it, not to end the program.
        try {
            // bytes is ours alone and not used after this.
            result = readBytes(bytes, compilers, variables, true);
        } catch (const std::bad_alloc &) {
            // Memory can run out in the middle of a collection, so what was read up to then is
            // dropped.
            compilers.Clear();
            variables.Clear();
            result = failure(QStringLiteral("there is not enough memory to read it"));
        }
    }
    // The one place where reading adds the file name, so the reasons from below must not contain
    // it.
    if (!result.ok)
        result.error = QStringLiteral("Cannot open %1: %2").arg(path, result.error);
    return result;
}

ProjectFile::ReadResult ProjectFile::load(const QString &path, DataNodes &compilers,
                                          DataNodes &variables)
{
    // Checked first so that a failing hand-over cannot leave one root replaced.
    if (compilers.DataNodesType() != dnsCompilers || variables.DataNodesType() != dnsVariables) {
        return failure(
            QStringLiteral("Cannot open %1: the project roots are of the wrong type").arg(path));
    }
    DataNodes freshCompilers;
    // Set before reading, since readBytes() refuses collections of any other type.
    freshCompilers.SetDataNodesType(dnsCompilers);
    DataNodes freshVariables;
    freshVariables.SetDataNodesType(dnsVariables);
    ReadResult result = readFile(path, freshCompilers, freshVariables);
    if (!result.ok)
        return result;
    // Reached only once the whole file has been read, so a failed load leaves the caller's
    // collections untouched.
    compilers.TakeItems(freshCompilers);
    variables.TakeItems(freshVariables);
    return result;
}

// The project is encoded in memory before the file is touched, and on failure writeAll() leaves
// the old file as it was. error may be null and is set only on failure.
bool ProjectFile::save(const QString &path, const DataNodes &compilers, const DataNodes &variables,
                       QString *error)
{
    QString reason;
    if (FileAccess::writeAll(path, write(compilers, variables), &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot save %1: %2").arg(path, reason);
    return false;
}
