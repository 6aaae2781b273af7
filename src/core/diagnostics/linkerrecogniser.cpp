/*
 * Reads linker messages in two ways. One-line messages go through the table in m_rules. An lld
 * message spans lines: recognise() holds its header in m_lld, and continueLld() reports it at the
 * first ">>> " place and later places as notes. m_lldReported tells the two apart, and finish()
 * reports a header that never got a place.
 */
#include "core/diagnostics/linkerrecogniser.h"

#include "core/diagnostics/scanstate.h"

namespace {

using Kind = PatternRule::Kind;
using Severity = Diagnostic::Severity;

// "/usr/bin/ld: ", "ld.bfd: ", "x86_64-linux-gnu-ld: " and the like.
#define LD_NAME R"((?:\S*/)?(?:[\w.-]+-)?ld(?:\.bfd|\.gold)?: )"
// Optional, because the same problem is also printed without the linker's name in front.
#define LD_PREFIX "(?:" LD_NAME ")?"
constexpr const char *Problems =
    "undefined reference|multiple definition|first defined|relocation ";
#define LD_PROBLEM                                                                                 \
    R"((?<msg>(?:undefined reference to|multiple definition of|first defined here|relocation ).*))"

} // namespace

// In ">>> referenced by main.cpp:5 (/src/main.cpp:5)" the short group takes "main.cpp" and file
// takes the fuller "/src/main.cpp"; without the parentheses file takes the one name there is.
LinkerRecogniser::LinkerRecogniser()
    : m_lldHeader(
          R"(^(?:\S*/)?(?:ld\.lld|lld|ld64\.lld)(?:-\d+)?: (?<sev>error|warning): (?<msg>.*)$)",
          Kind::Report)
    , m_lldPlace(
          R"(^>>> (?<msg>referenced by|defined at) (?:(?<short>[^\s:]+):\d+ \()?(?<file>[^\s:(][^:(]*):(?<line>\d+)\)?$)",
          Kind::Report)
{
    // The first three rows go from the most exact place to the least. "a.o:main.c:5: undefined
    // reference to ..." gives main.c and 5, the object's name being skipped; "main.c:(.text+0x1a):
    // undefined reference to ..." has a section offset in place of a line and gives the file
    // alone; the third takes a bare name.
    m_rules = {
        {"^" LD_PREFIX R"((?:[^\s:]+\.o:)?(?<file>[^\s:(][^:(]*):(?<line>\d+): )" LD_PROBLEM "$",
         Kind::Report, Severity::Error, "", Problems},
        {"^" LD_PREFIX R"((?<file>[^\s:(][^:(]*):\([^)]*\): )" LD_PROBLEM "$", Kind::Report,
         Severity::Error, "", Problems},
        {"^" LD_PREFIX R"((?<file>[^\s:(][^:(]*): )" LD_PROBLEM "$", Kind::Report, Severity::Error,
         "", Problems},
        // "ld: a.o: in function", or older: "a.o: In function" without the name.
        {"^(?:" LD_NAME
         R"((?<file>[^\s:(][^:(]*)|(?<object>[^\s:(][^:(]*\.o)): (?<msg>[Ii]n function .*):$)",
         Kind::Scope, Severity::Note, "", "n function "},
        {R"(^(?:\S*/)?(?:[\w.-]+-)?ld(?:\.bfd|\.gold)?: (?<sev>warning|error): (?<msg>.*)$)",
         Kind::Report, Severity::Error, "", "warning: |error: "},
        {R"(^(?:\S*/)?(?:[\w.-]+-)?ld(?:\.bfd|\.gold)?: (?<msg>cannot find .*|cannot open .*|final link failed.*)$)",
         Kind::Report, Severity::Error, "", "cannot |final link"},
        {R"(^collect2: (?<sev>fatal error|error): (?<msg>.*)$)", Kind::Report, Severity::Error, "",
         "collect2: "},
    };
}

bool LinkerRecogniser::mayMatch(QByteArrayView line) const
{
    return line.contains("ld: ") || line.contains("lld") || line.contains("collect2") ||
           line.contains("undefined reference") || line.contains("multiple definition") ||
           line.contains("first defined") || line.contains("in function") ||
           line.contains("In function");
}

bool LinkerRecogniser::recognise(const QString &line, ScanState &state)
{
    // An open message comes first. When the line does not continue it, continueLld() has already
    // closed it, and the line is read afresh below, perhaps as the next header.
    if (m_lld && continueLld(line, state))
        return true;
    // Every name lld goes by holds "lld": other lines are spared the expression.
    const QRegularExpressionMatch header = state.lineBytes().contains("lld")
                                               ? m_lldHeader.expression.match(line)
                                               : QRegularExpressionMatch();
    if (header.hasMatch()) {
        // The header names no source place, so it is held back rather than reported at once.
        m_lld = PatternRules::diagnosticOf(m_lldHeader, header, state);
        m_lldReported = false;
        return true;
    }
    return PatternRules::apply(m_rules, line, state);
}

// The first place line gives the message its place; later ones (the other
// definition of a duplicate symbol, further references) become its notes.
bool LinkerRecogniser::continueLld(const QString &line, ScanState &state)
{
    if (!line.startsWith(QLatin1String(">>> "))) {
        // Closing here, before the new line is read, keeps the old message ahead of the new one in
        // the report order.
        finish(state);
        return false;
    }
    const QRegularExpressionMatch place = m_lldPlace.expression.match(line);
    if (!place.hasMatch())
        return true; // the object file line under a place, or "(N more)"
    const Diagnostic at = PatternRules::diagnosticOf(m_lldPlace, place, state);
    if (!m_lldReported) {
        // A copy, as m_lld has to stay set for the ">>> " lines still to come.
        Diagnostic d = *m_lld;
        d.placeAt(at);
        state.report(std::move(d));
        m_lldReported = true;
    } else {
        // Reported after the error itself, and marked as a note because the pattern's own severity
        // is not meant for it.
        Diagnostic note = at;
        note.severity = Severity::Note;
        note.message = place.capturedView(u"msg") == u"defined at"
                           ? QStringLiteral("also defined here")
                           : QStringLiteral("also referenced here");
        state.report(std::move(note));
    }
    return true;
}

void LinkerRecogniser::finish(ScanState &state)
{
    // A message such as one about a missing library may have no ">>> " lines and is then reported
    // without a place.
    if (m_lld && !m_lldReported)
        state.report(*m_lld);
    // With both fields reset, calling finish() again reports nothing.
    m_lld.reset();
    m_lldReported = false;
}
