/*
 * Reads compiler lines in up to three steps, the hand-written ones first. mayMatch() screens the
 * raw bytes; recognise() then tries readScope(), which sets the scope in the ScanState,
 * readReport(), which reports a diagnostic, and last the table in m_rules through the base class.
 * The first step that returns true ends the reading of the line. The two hand readers are static,
 * so what they pass on goes through the ScanState.
 */
#include "core/diagnostics/gccrecogniser.h"

#include "core/diagnostics/gccreportline.h"
#include "core/diagnostics/linebytes.h"
#include "core/diagnostics/localisedseverities.h"
#include "core/diagnostics/scanstate.h"

namespace {
using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;

// PatternRules::severityOf() for the words gcc writes itself, looked at
// first: its case-blind tests cost more than the rest of a line's reading.
Severity severityOf(QStringView word)
{
    if (word == u"warning")
        return Severity::Warning;
    if (word == u"error" || word == u"fatal error")
        return Severity::Error;
    if (word == u"note" || word == u"remark")
        return Severity::Note;
    // Translated words such as "Fehler" get here, since readReport() passes on the word as it
    // stood in the line.
    return PatternRules::severityOf(word);
}
} // namespace

GccRecogniser::GccRecogniser()
{
    // Where a row ends in alternatives such as "error:|warning:", a change to its expression must
    // keep them true: a line it is meant to match has to hold one of them. "fatal error:" needs no
    // entry in the first row because it contains "error:".
    m_rules = {
        {R"(^(?<file>[^\s:](?:[^:]|:(?!\d))*):(?<line>\d+):(?:(?<col>\d+):)?\s+(?<sev>fatal error|error|warning|note|remark):\s*(?<msg>.*)$)",
         Kind::Report, Severity::Error, "", "error:|warning:|note:|remark:"},
        // clang -fdiagnostics-format=msvc: "file(line,col): warning: text".
        {R"(^(?<file>[^\s(][^(]*)\((?<line>\d+)(?:,(?<col>\d+))?\) ?: (?<sev>fatal error|error|warning|note|remark): (?<msg>.*)$)",
         Kind::Report, Severity::Error, "",
         "): error: |): warning: |): note: |): fatal error: |): remark: "},
        {R"(^In file included from (?<file>[^\s:][^:]*):(?<line>\d+)(?::(?<col>\d+))?[:,]?$)",
         Kind::ChainNote, Severity::Note, "In file included from here", "In file included from "},
        {R"(^\s+from (?<file>[^\s:][^:]*):(?<line>\d+)(?::(?<col>\d+))?[:,]?$)", Kind::ChainNote,
         Severity::Note, "included from here", " from "},
        {R"(^(?<file>[^\s:][^:]*):(?<line>\d+):(?:(?<col>\d+):)?\s+(?<msg>(?:recursively )?required (?:from|by) .*|in (?:constexpr expansion|requirements) .*)$)",
         Kind::ChainNote, Severity::Note, "", "required |in constexpr|in requirements"},
        {R"(^(?<file>[^\s:][^:]*): (?<msg>In (?:instantiation|substitution) of .*):$)",
         Kind::ChainNote, Severity::Note, "", ": In instantiation|: In substitution"},
        {R"(^(?<file>[^\s:][^:]*): (?<msg>(?:In|At) [^:].*):$)", Kind::Scope, Severity::Note, "",
         ": In |: At "},
        {QStringLiteral(
             R"(^(?:\S*/)?(?:gcc|g\+\+|cc|c\+\+|cpp|clang|clang\+\+|cc1\w*|f951|gfortran)(?:-[\d.]+)?: (?<sev>fatal error|error|warning|note|%1)\s?[:\x{ff1a}] ?(?<msg>.*)$)")
             .arg(LocalisedSeverities::alternatives("gcc"))
             .toUtf8()
             .constData(),
         // The driver's name holds one of these: most lines are spared the
         // expression.
         Kind::Report, Severity::Error, "", "cc|++|cpp|clang|f951|gfortran"},
    };
}

bool GccRecogniser::mayMatch(QByteArrayView line) const
{
    // "main.c:12: ..." passes by its colon and digit. "a.c: In function 'f':" has no such pair and
    // "a.c(3,7): warning: x" neither, so they need tests of their own.
    return LineBytes::hasColonDigit(line) || line.contains(": In ") || line.contains(": At ") ||
           line.contains(" error: ") || line.contains(" warning: ") || line.contains("): ") ||
           startsWithDriver(line);
}

// "gcc: ", "cc1plus: ", "/usr/bin/gfortran-12: ": the driver's own
// messages, whose severity word may be translated.
bool GccRecogniser::startsWithDriver(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    // A colon at 0 leaves no name, and one past 64 is taken to be too far along for a driver's
    // name.
    if (colon <= 0 || colon > 64)
        return false;
    QByteArrayView name = line.first(colon);
    // The directory goes first: "/usr/bin/gfortran-12" is compared as "gfortran-12".
    if (const qsizetype slash = name.lastIndexOf('/'); slash >= 0)
        name = name.sliced(slash + 1);
    static constexpr QByteArrayView Drivers[] = {"gcc",   "g++", "cc",   "c++",     "cpp",
                                                 "clang", "cc1", "f951", "gfortran"};
    for (QByteArrayView driver : Drivers) {
        // A prefix is enough, which lets "cc1plus" and "gcc-12" through; the table's expression
        // decides on the exact name.
        if (name.startsWith(driver))
            return true;
    }
    return false;
}

bool GccRecogniser::recognise(const QString &line, ScanState &state)
{
    // The order matters for speed, and a reader that returns false has changed nothing, so the
    // next one starts from the same state.
    return readScope(line, state) || readReport(line, state) ||
           TableRecogniser::recognise(line, state);
}

bool GccRecogniser::readScope(const QString &line, ScanState &state)
{
    if (!line.endsWith(u':') || line.isEmpty() || line.front().isSpace())
        return false;
    qsizetype at = line.indexOf(QLatin1String(": In "));
    if (at < 0)
        at = line.indexOf(QLatin1String(": At "));
    // A colon before the match means more than a bare file name, as in "a.c:3: In ...", and such a
    // line is left to the table.
    if (at <= 0 || line.left(at).contains(u':'))
        return false;
    // Skips the ": " and drops the closing colon. For "a.c: In function 'f':" at is 3 and the size
    // 21, so 15 characters from 5 give "In function 'f'".
    const QStringView scope = QStringView(line).sliced(at + 2, line.size() - at - 3);
    // These lead to an error as notes of it; the table holds them.
    if (scope.startsWith(u"In instantiation of") || scope.startsWith(u"In substitution of"))
        return false;
    state.setScope(line.left(at), scope.toString());
    return true;
}

bool GccRecogniser::readReport(const QString &line, ScanState &state)
{
    const std::optional<GccReportLine::Parts> parts = GccReportLine::read(line);
    if (!parts)
        return false;
    // Without a column the part is empty and number() turns it into 0. The parts are views into
    // line, hence the copies made here.
    Diagnostic d = state.located(parts->file.toString(), GccReportLine::number(parts->lineNumber),
                                 GccReportLine::number(parts->columnNumber),
                                 severityOf(parts->severity), parts->message.trimmed().toString());
    // The link covers the place alone: in "a.c:3:7: error: x" placeEnd is 7, the length of
    // "a.c:3:7".
    d.linkStart = 0;
    d.linkLength = int(parts->placeEnd);
    state.report(std::move(d));
    return true;
}
