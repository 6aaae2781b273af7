#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <vector>

class ScanState;

// One row of a recogniser's table: a regular expression over a whole line
// with named groups file, line, col, sev (severity text) and msg, and what a
// match means. Rows without a sev group take `severity`; rows without a msg
// group take `message`. `needles` ("error:|warning:") are texts of which a
// matching line holds at least one: a cheap test that spares most lines the
// expression.
struct PatternRule
{
    enum class Kind {
        Report,    // a diagnostic
        ChainNote, // a note held for the error it leads to
        Scope,     // the function the following diagnostics are in
    };

    PatternRule(const char *pattern, Kind kind,
                Diagnostic::Severity severity = Diagnostic::Severity::Error,
                const char *message = "", const char *needles = "");

    // True when the line's UTF-8 bytes hold one of the needles (or there
    // are none).
    bool mayMatch(QByteArrayView line) const;

    QRegularExpression expression;
    Kind kind;
    Diagnostic::Severity severity;
    QString message;
    QList<QByteArray> needles;
    int fileGroup = -1;
    int lineGroup = -1;
    int columnGroup = -1;
    int severityGroup = -1;
    int messageGroup = -1;
};

using RuleTable = std::vector<PatternRule>;

namespace PatternRules {

// Tries the rows in order and carries out the first that matches the line;
// true then.
bool apply(const RuleTable &rules, const QString &line, ScanState &state);

// The diagnostic of a match of rule (not yet reported).
Diagnostic diagnosticOf(const PatternRule &rule, const QRegularExpressionMatch &match,
                        ScanState &state);

// "error", "fatal error", "Fatal", "Warning", "note", "Hint", ... read the way
// the tools mean them; anything unknown is an error.
Diagnostic::Severity severityOf(QStringView text);

} // namespace PatternRules
