#pragma once

#include "core/diagnostics/tablerecogniser.h"

// gcc, g++ and clang (and cpp, cc1): "file:line:col: error|warning|note|
// fatal error: text" and the "file:line:" form without a column; "In file
// included from file:N" with its "from file:N" lines, "In instantiation of"
// and "required from" chains, held as notes of the error they lead to;
// "file: In function 'f':" scope lines; the driver's own "gcc: error: ...";
// clang's "file(line,col): warning: text" (-fdiagnostics-format=msvc). The
// severity words may be translated ("Fehler", "Warnung": LocalisedSeverities)
// and a file name may hold colons ("weird:name.c:1:22: error: ...").
class GccRecogniser : public TableRecogniser
{
public:
    GccRecogniser();
    const char *family() const override { return "gcc"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;

private:
    static bool startsWithDriver(QByteArrayView line);
    // "file: In function 'f':" read without the table: after the messages
    // themselves it is the line builds print most.
    static bool readScope(const QString &line, ScanState &state);
    // "file:line:col: severity: text" read without the table: it is most of
    // what builds print. The table's first row means the same.
    static bool readReport(const QString &line, ScanState &state);
};
