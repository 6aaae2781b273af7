#include "core/diagnostics/gccreportline.h"

#include "core/diagnostics/localisedseverities.h"

#include <limits>

namespace GccReportLine {

namespace {

// What \s and \d mean in the tables' expressions: ASCII only.
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool isDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9';
}

// The number of digits from at.
qsizetype digitsAt(QStringView line, qsizetype at)
{
    qsizetype end = at;
    while (end < line.size() && isDigit(line[end]))
        ++end;
    return end - at;
}

// No translated severity word is longer.
constexpr qsizetype MaxWordLength = 40;

// Reads "\s+severity:" from at into parts; false when it is not there.
bool readSeverity(QStringView line, qsizetype at, Parts &parts)
{
    qsizetype i = at;
    while (i < line.size() && isSpace(line[i]))
        ++i;
    if (i == at)
        return false;
    static constexpr QStringView Severities[] = {u"fatal error", u"error", u"warning", u"note",
                                                 u"remark"};
    const QStringView rest = line.sliced(i);
    for (QStringView severity : Severities) {
        if (rest.size() > severity.size() && rest.startsWith(severity) &&
            rest[severity.size()] == u':') {
            parts.severity = rest.first(severity.size());
            parts.message = rest.sliced(severity.size() + 1);
            return true;
        }
    }
    // A translated word ("Fehler", "erreur", "エラー"): up to its colon, which
    // some languages write after a space or as a full-width "：".
    qsizetype colon = 0;
    while (colon < rest.size() && colon <= MaxWordLength && rest[colon] != u':' &&
           rest[colon] != u'\uff1a')
        ++colon;
    if (colon == 0 || colon > MaxWordLength || colon >= rest.size())
        return false;
    QStringView word = rest.first(colon);
    if (isSpace(word.back()))
        word.chop(1);
    if (word.isEmpty() || !LocalisedSeverities::severityOf(word))
        return false;
    parts.severity = word;
    parts.message = rest.sliced(colon + 1);
    return true;
}

} // namespace

int number(QStringView digits)
{
    qint64 value = 0;
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return int(value);
}

std::optional<Parts> read(QStringView line)
{
    if (line.isEmpty() || isSpace(line.front()) || line.front() == u':')
        return std::nullopt;
    Parts parts;
    // The file name ends at the first colon that a digit follows: a name
    // may hold other colons ("weird:name.c", "C:\\src\\a.c").
    qsizetype fileEnd = line.indexOf(u':', 1);
    while (fileEnd >= 0 && !(fileEnd + 1 < line.size() && isDigit(line[fileEnd + 1])))
        fileEnd = line.indexOf(u':', fileEnd + 1);
    if (fileEnd < 0)
        return std::nullopt;
    parts.file = line.first(fileEnd);
    const qsizetype lineStart = fileEnd + 1;
    const qsizetype lineDigits = digitsAt(line, lineStart);
    const qsizetype lineEnd = lineStart + lineDigits;
    if (lineDigits == 0 || lineEnd >= line.size() || line[lineEnd] != u':')
        return std::nullopt;
    parts.lineNumber = line.sliced(lineStart, lineDigits);
    parts.placeEnd = lineEnd;
    const qsizetype columnStart = lineEnd + 1;
    const qsizetype columnDigits = digitsAt(line, columnStart);
    if (columnDigits == 0)
        return readSeverity(line, columnStart, parts) ? std::optional(parts) : std::nullopt;
    // After digits only the column can follow: without it a space would
    // have to come where the digits are.
    const qsizetype columnEnd = columnStart + columnDigits;
    if (columnEnd >= line.size() || line[columnEnd] != u':')
        return std::nullopt;
    parts.columnNumber = line.sliced(columnStart, columnDigits);
    parts.placeEnd = columnEnd;
    return readSeverity(line, columnEnd + 1, parts) ? std::optional(parts) : std::nullopt;
}

} // namespace GccReportLine
