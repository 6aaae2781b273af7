/*
 * Turns diagnostics into lines of JSON text and reads such lines back for a comparison with an
 * earlier run. line() puts each object together by hand from small helpers, while readProblems()
 * leaves the parsing to QJsonDocument and keeps file, severity, message and line, but not the
 * column. Both sides share the key names and severity words, so a change to one needs the same
 * change in the other.
 */
#include "cli/diagnosticjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace DiagnosticJson {

namespace {

// A JSON string with QJsonDocument's escaping, without building an object,
// so that the keys keep the documented order.
QByteArray quoted(const QString &text)
{
    // QJsonDocument takes only an array or an object at the top, so the text goes in as a
    // one-element array: a"b gives ["a\"b"], and dropping the first and last byte leaves the
    // quoted string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray numberOrNull(int value)
{
    return value > 0 ? QByteArray::number(value) : QByteArrayLiteral("null");
}

} // namespace

QByteArray line(const Diagnostic &diagnostic)
{
    QByteArray out = "{\"file\": ";
    out += diagnostic.hasFile() ? quoted(diagnostic.path) : QByteArrayLiteral("null");
    // Without a file the position is passed as 0 and so comes out as null, even if the diagnostic
    // carries a number.
    out += ", \"line\": " + numberOrNull(diagnostic.hasFile() ? diagnostic.line : 0);
    out += ", \"column\": " + numberOrNull(diagnostic.hasFile() ? diagnostic.column : 0);
    out += ", \"severity\": " + quoted(Diagnostic::severityName(diagnostic.severity));
    out += ", \"message\": " + quoted(diagnostic.summary());
    out += "}\n";
    return out;
}

bool readProblems(const QByteArray &text, std::vector<ProblemComparison::Identity> *problems,
                  QString *error)
{
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (trimmed.isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(trimmed, &parseError);
        const QJsonObject object = document.object();
        const QString severity = object.value(QLatin1String("severity")).toString();
        const bool known = severity == QLatin1String("error") ||
                           severity == QLatin1String("warning") ||
                           severity == QLatin1String("note");
        // A failed parse leaves an empty document, so the lookups above are harmless before this
        // check. Problems of earlier lines stay in *problems when it fails. Skipped empty lines
        // count too, so i + 1 is the line's place in the text.
        if (parseError.error != QJsonParseError::NoError || !document.isObject() || !known ||
            !object.value(QLatin1String("message")).isString()) {
            *error = QStringLiteral("line ") + QString::number(i + 1) +
                     QStringLiteral(" is not a problem as --save-problems writes it");
            return false;
        }
        ProblemComparison::Identity identity;
        // A null file becomes an empty string, and a null line becomes 0 below.
        identity.file = object.value(QLatin1String("file")).toString();
        identity.severity = severity == QLatin1String("error")     ? Diagnostic::Severity::Error
                            : severity == QLatin1String("warning") ? Diagnostic::Severity::Warning
                                                                   : Diagnostic::Severity::Note;
        identity.message = object.value(QLatin1String("message")).toString();
        identity.line = object.value(QLatin1String("line")).toInt();
        problems->push_back(identity);
    }
    return true;
}

} // namespace DiagnosticJson
