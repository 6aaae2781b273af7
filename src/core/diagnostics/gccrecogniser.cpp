#include "gccrecogniser.h"

#include "linebytes.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

GccRecogniser::GccRecogniser()
{
    m_rules = {
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?:(?<col>\d+):)?\s+(?<sev>fatal error|error|warning|note|remark):\s*(?<msg>.*)$)",
         Kind::Report},
        {R"(^In file included from (?<file>[^\s:][^:]*):(?<line>\d+)(?::(?<col>\d+))?[:,]?$)",
         Kind::ChainNote, Severity::Note, "In file included from here"},
        {R"(^\s+from (?<file>[^\s:][^:]*):(?<line>\d+)(?::(?<col>\d+))?[:,]?$)", Kind::ChainNote,
         Severity::Note, "included from here"},
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?:(?<col>\d+):)?\s+(?<msg>(?:recursively )?required (?:from|by) .*|in (?:constexpr expansion|requirements) .*)$)",
         Kind::ChainNote},
        {R"(^(?<file>[^\s:][^:]*): (?<msg>In (?:instantiation|substitution) of .*):$)",
         Kind::ChainNote},
        {R"(^(?<file>[^\s:][^:]*): (?<msg>(?:In|At) [^:].*):$)", Kind::Scope},
        {R"(^(?:\S*/)?(?:gcc|g\+\+|cc|c\+\+|cpp|clang|clang\+\+|cc1\w*|f951|gfortran)(?:-[\d.]+)?: (?<sev>fatal error|error|warning|note): (?<msg>.*)$)",
         Kind::Report},
    };
}

bool GccRecogniser::mayMatch(QByteArrayView line) const
{
    return LineBytes::hasColonDigit(line) || line.contains(": In ") || line.contains(": At ") ||
           line.contains(" error: ") || line.contains(" warning: ");
}
