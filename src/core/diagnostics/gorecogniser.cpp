#include "core/diagnostics/gorecogniser.h"

GoRecogniser::GoRecogniser()
{
    m_rules = {
        {R"(^(?:vet: )?(?<file>[^\s:][^:]*\.go):(?<line>\d+)(?::(?<col>\d+))?: (?<msg>.*)$)",
         PatternRule::Kind::Report},
    };
}

bool GoRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains(".go:");
}
