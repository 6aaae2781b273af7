#pragma once

#include <QByteArray>
#include <QString>

class DataNodes;
class PropertyBag;

// Reads and writes project files: the Compilers and Variables roots stored as
// nested property bags (docs/project-file-format.md).
//
// Reading never touches a project it cannot read whole: load() reads into
// fresh roots and only hands the nodes over when everything was read.
class ProjectFile
{
public:
    static constexpr const char *Description = "Kestrune File Version 0.2";
    static constexpr const char *Version1 = "KESTRF#0001";
    static constexpr const char *Version2 = "KESTRF#0002";
    static constexpr const char *Version3 = "KESTRF#0003";

    struct ReadResult
    {
        bool ok = false;
        // 1, 2 or 3 when ok. Versions 1 and 2 hold no variables: the Variables
        // root then holds the default table ("FILE1" with one empty value).
        int version = 0;
        // Empty when ok. From read() the reason alone ("the file is damaged
        // (...)"); from readFile() and load() a whole message naming the file
        // ("Cannot open /x/y.kst: No such file or directory").
        QString error;
    };

    // The bytes of a version-3 file for the two roots. The same project always
    // gives the same bytes.
    static QByteArray write(const DataNodes &compilers, const DataNodes &variables);
    // Fills the two roots (of types dnsCompilers and dnsVariables) from the
    // bytes of a file. The roots are cleared first; on failure they hold
    // whatever was read so far, so pass fresh roots and drop them then.
    static ReadResult read(const QByteArray &bytes, DataNodes &compilers, DataNodes &variables);
    // read() of a file's content, with messages naming the file.
    static ReadResult readFile(const QString &path, DataNodes &compilers, DataNodes &variables);
    // Reads the file into fresh roots; only when that succeeded are the items
    // of compilers and variables replaced by what was read (DataNodes::
    // TakeItems: Remove events for the old items, none for the new). On
    // failure the two roots are not touched at all.
    static ReadResult load(const QString &path, DataNodes &compilers, DataNodes &variables);
    // Writes the project to path through a temporary file and a rename. On
    // failure returns false, error names the file and the reason ("Cannot save
    // /x/y.kst: Permission denied") and the old file is left as it was.
    static bool save(const QString &path, const DataNodes &compilers, const DataNodes &variables,
                     QString *error);

private:
    // read(); with releaseRead the memory of the bytes is given back as they
    // are read, for bytes that nobody uses afterwards (they read as zeros).
    static ReadResult readBytes(const QByteArray &bytes, DataNodes &compilers, DataNodes &variables,
                                bool releaseRead);
    static ReadResult readVersion1(const PropertyBag &file, DataNodes &compilers,
                                   DataNodes &variables, bool releaseRead);
    static ReadResult readContent(const PropertyBag &file, int version, DataNodes &compilers,
                                  DataNodes &variables, bool releaseRead);
    static void setUpDefaultVariables(DataNodes &variables);
    static ReadResult damaged(const QString &reason);
};
