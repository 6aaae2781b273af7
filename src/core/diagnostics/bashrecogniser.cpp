/*
 * Supplies patterns for errors that shells report against a script's line.
 */
#include "core/diagnostics/bashrecogniser.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

BashRecogniser::BashRecogniser()
{
    m_rules = {
        {R"(^(?!(?:\S*/)?-?(?:ba|da|k|z)?sh:)(?<file>[^\s:]+): line (?<line>\d+): (?<msg>.*)$)",
         Kind::Report},
        {R"(^(?<file>[^\s:]+\.(?:sh|bash)): (?<line>\d+): (?<msg>.*)$)", Kind::Report},
    };
}

bool BashRecogniser::mayMatch(QByteArrayView line) const
{
    // The second rule needs no "line": "a.sh: 3: " and "a.bash: 3: " both contain "sh: ".
    return line.contains(": line ") || line.contains("sh: ");
}
