#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <optional>

// CMake: "CMake Error at CMakeLists.txt:4 (add_executable):" and the
// Warning, "Warning (dev)", "Deprecation Warning" forms, whose message is the
// indented text below them (its first paragraph is kept, its lines joined);
// "CMake Error in file:" and "CMake Error: text" without a line. The files
// CMake names are those of the source folder it was given.
class CMakeRecogniser : public ToolRecogniser
{
public:
    CMakeRecogniser();
    const char *family() const override { return "cmake"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_open.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_header;
    PatternRule m_oneLine;
    std::optional<Diagnostic> m_open;
    bool m_inParagraph = false; // the open message's text has begun
};
