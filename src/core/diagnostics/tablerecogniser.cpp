#include "core/diagnostics/tablerecogniser.h"

bool TableRecogniser::recognise(const QString &line, ScanState &state)
{
    return PatternRules::apply(m_rules, line, state);
}
