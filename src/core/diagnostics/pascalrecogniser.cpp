#include "core/diagnostics/pascalrecogniser.h"

namespace {
using Kind = PatternRule::Kind;
} // namespace

PascalRecogniser::PascalRecogniser()
{
    m_rules = {
        {R"(^(?<file>[^\s(][^(]*)\((?<line>\d+)(?:,(?<col>\d+))?\) (?<sev>Error|Fatal|Warning|Note|Hint): (?<msg>.*)$)",
         Kind::Report},
        {R"(^(?<sev>Fatal|Error): (?<msg>.*)$)", Kind::Report},
    };
}

bool PascalRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains(") ") || line.startsWith("Fatal: ") || line.startsWith("Error: ");
}
