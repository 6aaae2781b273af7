#pragma once

#include "core/diagnostics/tablerecogniser.h"

// Free Pascal: "file(line,col) Error: text", "file(line) Fatal: text", with
// Warning, Note and Hint, and the lines "Fatal: text" and "Error: text"
// that name no file.
class PascalRecogniser : public TableRecogniser
{
public:
    PascalRecogniser();
    const char *family() const override { return "fpc"; }
    bool mayMatch(QByteArrayView line) const override;
    // "There were N errors compiling module" sums up the errors before it:
    // a consequence of them, not an error more.
    bool recognise(const QString &line, ScanState &state) override;
};
