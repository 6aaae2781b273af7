#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <optional>
#include <vector>

// QtTest: "FAIL!  : TestX::adds() Compared values are not the same" (and
// XPASS, QFATAL) is an error at the "   Loc: [file.cpp(12)]" line that
// follows it; the lines between ("   Actual   (1 + 1): 2") join its message.
// XFAIL, PASS and QDEBUG lines are not diagnostics. ctest -V's "N: "
// prefix is read through.
class QtTestRecogniser : public ToolRecogniser
{
public:
    QtTestRecogniser();
    const char *family() const override { return "qttest"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_open.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_failure;
    PatternRule m_location;
    std::optional<Diagnostic> m_open;
    int m_linesSince = 0;
};
