#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

// make: "make[N]: Entering directory '...'" and "Leaving directory" change
// the folders relative names resolve against (make -C and -w print them,
// recursive makes too); "make[N]: *** [Makefile:12: target] Error 2", "make:
// *** No rule to make target ...", "Makefile:3: *** missing separator.  Stop."
// are errors, their Makefile resolved against that make's own folder.
class MakeRecogniser : public ToolRecogniser
{
public:
    MakeRecogniser();
    const char *family() const override { return "make"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;

private:
    PatternRule m_directory;
    PatternRule m_localisedDirectory; // "Verzeichnis „…“ wird betreten"
    PatternRule m_targetFailed;
    PatternRule m_makeError;
    PatternRule m_makeWarning;
    PatternRule m_makefileError;
};
