/*
 * Reads javac's one-line messages with a single table row, the severity taken from the line's own
 * word.
 */
#include "core/diagnostics/javarecogniser.h"

JavaRecogniser::JavaRecogniser()
{
    m_rules = {
        {R"(^(?<file>[^\s:][^:]*\.java):(?<line>\d+): (?<sev>error|warning|Note): (?<msg>.*)$)",
         PatternRule::Kind::Report},
    };
}

bool JavaRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains(".java:");
}
