/*
 * Sets up three rows that differ in the letters they accept at the start of the message code,
 * which decide the severity.
 */
#include "core/diagnostics/pylintrecogniser.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;
} // namespace

PylintRecogniser::PylintRecogniser()
{
    // The code stays in the message: "a.py:3:0: W0611: text" gives "W0611: text".
    m_rules = {
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+): (?<msg>[EF]\d{4}: .*)$)", Kind::Report,
         Severity::Error},
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+): (?<msg>W\d{4}: .*)$)", Kind::Report,
         Severity::Warning},
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?<col>\d+): (?<msg>[CRI]\d{4}: .*)$)", Kind::Report,
         Severity::Note},
    };
    m_columnsFromZero = true;
}

bool PylintRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains(".py:");
}
