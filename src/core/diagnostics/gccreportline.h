#pragma once

#include <QStringView>

#include <optional>

// gcc's most common line, "file:line:col: severity: text" (or "file:line:"
// without the column), read by hand: it is most of what builds print, and a
// regular expression match per line is what the window's reading of such a
// log costs most. It accepts exactly the lines the expression
// ^([^\s:](?:[^:]|:(?!\d))*):(\d+):(?:(\d+):)?\s+
//   (?:(fatal error|error|warning|note|remark):|(TRANSLATED)\s?[:：])\s*(.*)$
// does, with the same parts, where TRANSLATED stands for the translated
// words of LocalisedSeverities. The file name may hold colons, but none that
// a digit follows.
namespace GccReportLine {

struct Parts
{
    QStringView file;
    QStringView lineNumber;
    QStringView columnNumber; // empty without a column
    QStringView severity;
    QStringView message; // after the colon, untrimmed
    // Where "file:line:col" (or "file:line") ends: the link's length.
    qsizetype placeEnd = 0;
};

std::optional<Parts> read(QStringView line);

// The value of digits (decimal digits only, as the parts' numbers are), as
// QStringView::toInt() gives it, 0 when it does not fit an int; without the
// locale machinery toInt() goes through, which the reading of a million
// diagnostics would feel.
int number(QStringView digits);

} // namespace GccReportLine
