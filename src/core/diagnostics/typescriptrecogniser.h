#pragma once

#include "core/diagnostics/tablerecogniser.h"

// TypeScript's tsc: "file.ts(3,7): error TS2322: text" and, with --pretty
// (the default on a terminal), "file.ts:3:7 - error TS2322: text".
class TypeScriptRecogniser : public TableRecogniser
{
public:
    TypeScriptRecogniser();
    const char *family() const override { return "tsc"; }
    bool mayMatch(QByteArrayView line) const override;
};
