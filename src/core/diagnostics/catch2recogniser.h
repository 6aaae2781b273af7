#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <optional>
#include <vector>

// Catch2: "file.cpp:12: FAILED:" is an error at the assertion; the lines up
// to the next blank line are its message ("  REQUIRE( a == b )", "with
// expansion:", "  1 == 2"). The test case's own "file.cpp:10" line above it
// is no diagnostic. ctest -V's "N: " prefix is read through.
class Catch2Recogniser : public ToolRecogniser
{
public:
    Catch2Recogniser();
    const char *family() const override { return "catch2"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_open.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_failure;
    std::optional<Diagnostic> m_open;
    QStringList m_message;
};
