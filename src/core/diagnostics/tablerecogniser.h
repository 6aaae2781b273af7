#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

// A recogniser that is a table of rows and nothing else: the first row that
// matches a line decides. Families add their rows in their constructor.
class TableRecogniser : public ToolRecogniser
{
public:
    bool recognise(const QString &line, ScanState &state) override;

protected:
    RuleTable m_rules;
    // The tool counts columns from 0 (pylint, meson): 1 is added to them.
    bool m_columnsFromZero = false;
};
