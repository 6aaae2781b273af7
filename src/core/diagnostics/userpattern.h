#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

// A pattern of the user's own for a tool Kestrune does not know: a regular
// expression over a whole line of output with the named groups file, line,
// column, severity and message (each optional), an optional severity that
// every match gets, and a name for messages about it.
struct UserPattern
{
    QString name;
    QString expression;
    // Unset: the severity group decides ("warning", "note", ...; an error
    // where the group is missing or empty).
    std::optional<Diagnostic::Severity> severity;

    // Empty when expression is a valid regular expression; else the
    // expression's own error and where it is ("missing closing parenthesis
    // at offset 4").
    static QString problemOf(const QString &expression);

    bool operator==(const UserPattern &other) const = default;
};

using UserPatterns = QList<UserPattern>;
