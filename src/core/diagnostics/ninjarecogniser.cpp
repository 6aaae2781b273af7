/*
 * Reads ninja's own lines. A folder change goes to the state's directories, a failed command is
 * reported as context, and the remaining messages go through the rule table. The first two rules
 * stay outside the table because their matches call for actions that PatternRules::apply() does
 * not offer.
 */
#include "core/diagnostics/ninjarecogniser.h"

#include "core/diagnostics/scanstate.h"

namespace {
using Kind = PatternRule::Kind;
// The level DirectoryTracker keeps ninja's folder under.
constexpr int NinjaLevel = -1;
} // namespace

NinjaRecogniser::NinjaRecogniser()
    : m_directory(R"(^ninja: Entering directory [`'‘](?<dir>.*)['’]$)", Kind::Report)
    , m_failed(R"(^(?<msg>FAILED: .*?)\s*$)", Kind::Report)
{
    // The sev word sets the severity: "ninja: warning: text" gives a warning.
    m_rules = {
        {R"(^ninja: (?<sev>error|fatal|warning): (?<msg>.*)$)", Kind::Report},
    };
}

bool NinjaRecogniser::mayMatch(QByteArrayView line) const
{
    // Each expression of this class begins with one of these two prefixes.
    return line.startsWith("FAILED: ") || line.startsWith("ninja: ");
}

bool NinjaRecogniser::recognise(const QString &line, ScanState &state)
{
    if (const QRegularExpressionMatch m = m_directory.expression.match(line); m.hasMatch()) {
        state.directories().enter(NinjaLevel, m.captured(u"dir"));
        return true;
    }
    // The command's own messages follow and tell the mistake.
    if (const QRegularExpressionMatch m = m_failed.expression.match(line); m.hasMatch()) {
        state.reportContext(PatternRules::diagnosticOf(m_failed, m, state));
        return true;
    }
    return PatternRules::apply(m_rules, line, state);
}
