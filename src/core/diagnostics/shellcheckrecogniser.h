#pragma once

#include "core/diagnostics/tablerecogniser.h"

#include <optional>

// ShellCheck's gcc format (-f gcc): "file:line:col: error|warning|note|
// style|info: text [SCnnnn]"; style and info are notes. Its default form
// for a terminal: "In file line 3:", the source line, then a marker line
// per message under the column it is about ("     ^-- SC2086 (info):
// text"); a blank line ends the block.
class ShellCheckRecogniser : public TableRecogniser
{
public:
    ShellCheckRecogniser();
    const char *family() const override { return "shellcheck"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_block.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_blockStart;
    PatternRule m_marker;
    std::optional<Diagnostic> m_block; // the place of "In file line N:"
    bool m_sawSource = false;
};
