/*
 * Sorts flake8 lines into errors and warnings by their code, using two table rows behind a cheap
 * byte test.
 */
#include "core/diagnostics/flake8recogniser.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

Flake8Recogniser::Flake8Recogniser()
{
    // "F821 ..." matches both expressions, "E501 ..." just the second, so the narrower row stands
    // first.
    m_rules = {
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+): (?<msg>(?:E9\d\d|F63\d|F7\d\d|F82\d) .*)$)",
         Kind::Report, Severity::Error},
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+): (?<msg>[A-Z]{1,3}\d{3,4} .*)$)",
         Kind::Report, Severity::Warning},
    };
}

bool Flake8Recogniser::mayMatch(QByteArrayView line) const
{
    return line.contains(".py:");
}
