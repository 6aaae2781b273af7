/*
 * Fills the inherited rule table with three expressions for messages that open with a meson file
 * and line, one for each severity.
 */
#include "core/diagnostics/mesonrecogniser.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

MesonRecogniser::MesonRecogniser()
{
    // The column group is optional in each row. Only the first row has a needle, so the other two
    // run their expressions unfiltered.
    m_rules = {
        {R"(^(?<file>(?:[^\s:]*/)?(?:meson\.build|meson_options\.txt|meson\.options)):(?<line>\d+)(?::(?<col>\d+))?: ERROR: (?<msg>.*)$)",
         Kind::Report, Severity::Error, "", ": ERROR: "},
        {R"(^(?<file>(?:[^\s:]*/)?(?:meson\.build|meson_options\.txt|meson\.options)):(?<line>\d+)(?::(?<col>\d+))?: (?:WARNING|DEPRECATION): (?<msg>.*)$)",
         Kind::Report, Severity::Warning},
        {R"(^(?<file>(?:[^\s:]*/)?(?:meson\.build|meson_options\.txt|meson\.options)):(?<line>\d+)(?::(?<col>\d+))?: NOTICE: (?<msg>.*)$)",
         Kind::Report, Severity::Note},
    };
    m_columnsFromZero = true;
}

bool MesonRecogniser::mayMatch(QByteArrayView line) const
{
    // The three file names that the rows accept all hold this text.
    return line.contains("meson");
}
