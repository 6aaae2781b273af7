#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

// ninja: "FAILED: target" (a note of the step: the compiler's own messages
// follow it and tell the mistake), "ninja: error: text", "ninja: build stopped: text", and
// "ninja: Entering directory `dir'" (ninja -C), which relative names of the
// rest of the step resolve against.
class NinjaRecogniser : public ToolRecogniser
{
public:
    NinjaRecogniser();
    const char *family() const override { return "ninja"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;

private:
    PatternRule m_directory;
    PatternRule m_failed;
    RuleTable m_rules;
};
