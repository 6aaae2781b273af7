/*
 * Reads "file:line: text" messages for TeX's file types; the row captures no severity word.
 */
#include "core/diagnostics/latexrecogniser.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

LatexRecogniser::LatexRecogniser()
{
    m_rules = {
        {R"(^(?<file>[^\s:][^:]*\.(?:tex|ltx|sty|cls|dtx|clo|def|bbl)):(?<line>\d+): (?<msg>.*)$)",
         Kind::Report},
    };
}

bool LatexRecogniser::mayMatch(QByteArrayView line) const
{
    // These endings mirror those in the row's expression, so an ending added there is needed here
    // too.
    return line.contains(".tex:") || line.contains(".sty:") || line.contains(".cls:") ||
           line.contains(".ltx:") || line.contains(".dtx:") || line.contains(".clo:") ||
           line.contains(".def:") || line.contains(".bbl:");
}
