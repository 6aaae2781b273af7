#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <QString>

#include <vector>

// pytest's failure reports. In the long form each frame of a failing test
// ends with "test_x.py:11: " and the last with "test_x.py:8: ValueError": an
// error at that last line, with the "E   ..." line above it as its message
// and the frames before it as notes. In the short form (--tb=short) the
// frames are "test_x.py:11: in test_raise" and the error is at the last
// frame before the "E   " lines.
class PytestRecogniser : public ToolRecogniser
{
public:
    PytestRecogniser();
    const char *family() const override { return "pytest"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return !m_frames.empty() || !m_message.isEmpty(); }
    void finish(ScanState &state) override;

private:
    void reportAt(Diagnostic error, ScanState &state);

    PatternRule m_frame;
    PatternRule m_last;
    std::vector<Diagnostic> m_frames; // outermost first
    QString m_message;                // the first "E   " line of the failure
    QString m_explanation;            // the same, read before any frame
    qsizetype m_lastExplanationLine = -2;
};
