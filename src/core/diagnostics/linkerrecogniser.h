#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <optional>

// GNU ld (through the compiler driver or on its own) and lld:
// "file.c:(.text+0x1e): undefined reference to 'f'", "file.o:(.data+0x0):
// multiple definition of 'x'; ...", the "file.c:N:" form that debug
// information gives, "file.o: in function 'main':" scope lines, "ld: cannot
// find -lx", "collect2: error: ...", and lld's "ld.lld: error: undefined
// symbol: f" with its ">>> referenced by file.c:N" lines.
class LinkerRecogniser : public ToolRecogniser
{
public:
    LinkerRecogniser();
    const char *family() const override { return "ld"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_lld.has_value(); }
    void finish(ScanState &state) override;

private:
    bool continueLld(const QString &line, ScanState &state);

    RuleTable m_rules;
    PatternRule m_lldHeader;
    PatternRule m_lldPlace;
    // An lld message whose place lines are still to come, and whether it
    // was reported (with the first of them) already.
    std::optional<Diagnostic> m_lld;
    bool m_lldReported = false;
};
