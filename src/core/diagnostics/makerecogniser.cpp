#include "core/diagnostics/makerecogniser.h"

#include "core/diagnostics/scanstate.h"

namespace {

using Kind = PatternRule::Kind;

// make is "make", "gmake", "/usr/bin/make"; "make[2]" is a sub-make.
#define MAKE_NAME R"(^(?:\S*/)?g?make(?:\[(?<level>\d+)\])?: )"

int levelOf(const QRegularExpressionMatch &match)
{
    return match.hasCaptured(u"level") ? match.capturedView(u"level").toInt() : 0;
}

} // namespace

MakeRecogniser::MakeRecogniser()
    : m_directory(MAKE_NAME R"((?<what>Entering|Leaving) directory [`'‘"](?<dir>.*)['’"]$)",
                  Kind::Report)
    , m_targetFailed(MAKE_NAME
                     R"(\*\*\* (?<msg>\[(?:(?<file>[^\s:\]][^:\]]*):(?<line>\d+): )?[^\]]*\] .*)$)",
                     Kind::Report)
    , m_makeError(MAKE_NAME R"(\*\*\* (?<msg>.*Stop\.)$)", Kind::Report)
    , m_makeWarning(MAKE_NAME R"((?<sev>warning): (?<msg>.*)$)", Kind::Report)
    , m_makefileError(R"(^(?<file>[^\s:][^:]*):(?<line>\d+): \*\*\* (?<msg>.*)$)", Kind::Report)
{}

bool MakeRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains("make") || line.contains(": *** ");
}

bool MakeRecogniser::recognise(const QString &line, ScanState &state)
{
    if (const QRegularExpressionMatch m = m_directory.expression.match(line); m.hasMatch()) {
        const QString directory = m.captured(u"dir");
        if (m.capturedView(u"what") == u"Entering")
            state.directories().enter(levelOf(m), directory);
        else
            state.directories().leave(levelOf(m), directory);
        return true;
    }
    for (const PatternRule *rule : {&m_targetFailed, &m_makeError, &m_makeWarning}) {
        const QRegularExpressionMatch m = rule->expression.match(line);
        if (!m.hasMatch())
            continue;
        Diagnostic d = PatternRules::diagnosticOf(*rule, m, state);
        if (!d.fileText.isEmpty()) {
            // The Makefile is the one of the make that printed the line.
            const DirectoryTracker::Resolved own =
                state.directories().resolve(d.fileText, levelOf(m));
            d.path = own.path;
            d.fileState = own.state;
        }
        // A failed target follows the messages of the command that failed.
        if (rule == &m_targetFailed)
            state.reportConsequence(std::move(d));
        else
            state.report(std::move(d));
        return true;
    }
    if (const QRegularExpressionMatch m = m_makefileError.expression.match(line); m.hasMatch()) {
        state.report(PatternRules::diagnosticOf(m_makefileError, m, state));
        return true;
    }
    return false;
}
