#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <optional>
#include <vector>

// GoogleTest: "file.cpp:12: Failure" is an error at the assertion; the lines
// that follow it up to the next "[ ... ]" status line are its message
// ("Expected equality of these values: ..."). ctest -V puts "N: " before
// each line of a test's output; it is read through.
class GoogleTestRecogniser : public ToolRecogniser
{
public:
    GoogleTestRecogniser();
    const char *family() const override { return "googletest"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_open.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_failure;
    std::optional<Diagnostic> m_open;
    QStringList m_message;
};
