#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <QString>

#include <optional>
#include <vector>

// valgrind (memcheck and the other tools): every line starts "==pid== ". A
// message line ("Invalid write of size 4", "40 bytes in 1 blocks are
// definitely lost in loss record 1 of 1") followed by its stack ("   at
// 0x...: main (vg.c:4)", "   by ...") is an error at the first frame in the
// user's own files, the user's other frames its notes, those of a second
// stack ("Address 0x... is 0 bytes after a block of size 40 alloc'd")
// included; a blank "==pid== " line ends it. Possibly lost and still
// reachable blocks are warnings.
class ValgrindRecogniser : public ToolRecogniser
{
public:
    ValgrindRecogniser();
    const char *family() const override { return "valgrind"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_error.has_value(); }
    void finish(ScanState &state) override;

private:
    PatternRule m_line;
    PatternRule m_frame;
    QString m_candidate; // the last message line, until a stack follows it
    QString m_caption;   // what the stack being read belongs to
    std::optional<Diagnostic> m_error;
    std::vector<Diagnostic> m_frames;
};
