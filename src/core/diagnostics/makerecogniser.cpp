/*
 * Recognises the lines make prints about itself: directory changes, failed targets, fatal errors
 * and warnings, in English and in the translations LocalisedSeverities knows. mayMatch sorts lines
 * out by their bytes, and recognise then tries the expressions in a fixed order and stops at the
 * first that fits. Directory lines update the tracker in the ScanState by make level, and a later
 * failed target uses that level to find its Makefile, so lines have to come in the order they were
 * printed.
 */
#include "core/diagnostics/makerecogniser.h"

#include "core/diagnostics/localisedseverities.h"
#include "core/diagnostics/scanstate.h"

namespace {

using Kind = PatternRule::Kind;

// make is "make", "gmake", "/usr/bin/make"; "make[2]" is a sub-make.
#define MAKE_NAME R"(^(?:\S*/)?g?make(?:\[(?<level>\d+)\])?: )"

// The parts of make's messages that its translations change.
QByteArray localised(const char *pattern, const QString &alternatives)
{
    // pattern must hold %1 and no other numbered place marker.
    return QString::fromUtf8(pattern).arg(alternatives).toUtf8();
}

// "make[2]: " gives 2; a plain "make: " has no number and gives 0, the top make.
int levelOf(const QRegularExpressionMatch &match)
{
    return match.hasCaptured(u"level") ? match.capturedView(u"level").toInt() : 0;
}

} // namespace

// Adjacent literals join, so MAKE_NAME becomes the start of each pattern it precedes. In
// m_localisedDirectory the group "enter" encloses all entering forms, which later tells the
// direction; the two-argument arg() fills both places in one pass, so inserted text is not
// searched for markers. The bytes behind constData() are temporaries that live only while their
// member is constructed.
MakeRecogniser::MakeRecogniser()
    : m_directory(MAKE_NAME R"((?<what>Entering|Leaving) directory [`'‘"](?<dir>.*)['’"]$)",
                  Kind::Report)
    , m_localisedDirectory(QString::fromUtf8(MAKE_NAME R"((?:(?<enter>%1)|%2)$)")
                               .arg(LocalisedSeverities::directoryAlternatives(true),
                                    LocalisedSeverities::directoryAlternatives(false))
                               .toUtf8()
                               .constData(),
                           Kind::Report)
    , m_targetFailed(MAKE_NAME
                     R"(\*\*\* (?<msg>\[(?:(?<file>[^\s:\]][^:\]]*):(?<line>\d+): )?[^\]]*\] .*)$)",
                     Kind::Report)
    , m_makeError(localised(MAKE_NAME R"(\*\*\* (?<msg>.*(?:Stop\.|%1))$)",
                            LocalisedSeverities::alternatives("make-stop"))
                      .constData(),
                  Kind::Report)
    , m_makeWarning(localised(MAKE_NAME R"((?<sev>warning|%1)\s?[:\x{ff1a}] ?(?<msg>.*)$)",
                              LocalisedSeverities::alternatives("make"))
                        .constData(),
                    Kind::Report)
    , m_makefileError(R"(^(?<file>[^\s:][^:]*):(?<line>\d+): \*\*\* (?<msg>.*)$)", Kind::Report)
{}

// Has to let through whatever recognise could match: patterns with MAKE_NAME need "make", and
// m_makefileError needs ": *** ". It may pass too much, such as "cmake -B build", which recognise
// then turns down.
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
    if (const QRegularExpressionMatch m = m_localisedDirectory.expression.match(line);
        m.hasMatch()) {
        // The folder is in whichever language's group matched.
        QString directory;
        // Unnamed groups are listed with empty names, which the prefix test drops. The folder
        // groups are alternatives, so at most one has captured.
        for (const QString &name : m_localisedDirectory.expression.namedCaptureGroups()) {
            if (name.startsWith(QLatin1String("dir")) && m.hasCaptured(name)) {
                directory = m.captured(name);
                break;
            }
        }
        if (m.hasCaptured(u"enter"))
            state.directories().enter(levelOf(m), directory);
        else
            state.directories().leave(levelOf(m), directory);
        return true;
    }
    // The order matters: a line in the bracketed form that also ends in "Stop." counts as a failed
    // target.
    for (const PatternRule *rule : {&m_targetFailed, &m_makeError, &m_makeWarning}) {
        const QRegularExpressionMatch m = rule->expression.match(line);
        if (!m.hasMatch())
            continue;
        Diagnostic d = PatternRules::diagnosticOf(*rule, m, state);
        if (!d.fileText.isEmpty()) {
            // The Makefile is the one of the make that printed the line.
            const DirectoryTracker::Resolved own =
                state.directories().resolve(d.fileText, levelOf(m));
            // Replaces the place diagnosticOf gave: for "make[1]: *** [Makefile:12: all] Error 2"
            // the file is looked up for level 1.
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
    // This form, as in "Makefile:5: *** missing separator.  Stop.", carries no make name and so no
    // level to resolve the file with.
    if (const QRegularExpressionMatch m = m_makefileError.expression.match(line); m.hasMatch()) {
        state.report(PatternRules::diagnosticOf(m_makefileError, m, state));
        return true;
    }
    return false;
}
