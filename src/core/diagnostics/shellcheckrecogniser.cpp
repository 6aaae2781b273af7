#include "core/diagnostics/shellcheckrecogniser.h"

ShellCheckRecogniser::ShellCheckRecogniser()
{
    m_rules = {
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+): (?<sev>error|warning|note|style|info): (?<msg>.* \[SC\d+\])$)",
         PatternRule::Kind::Report},
    };
}

bool ShellCheckRecogniser::mayMatch(QByteArrayView line) const
{
    return line.endsWith(']') && line.contains("[SC");
}
