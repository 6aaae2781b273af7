#include "cli/diagnosticjson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace DiagnosticJson {

namespace {

// A JSON string with QJsonDocument's escaping, without building an object,
// so that the keys keep the documented order.
QByteArray quoted(const QString &text)
{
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
    out += ", \"line\": " + numberOrNull(diagnostic.hasFile() ? diagnostic.line : 0);
    out += ", \"column\": " + numberOrNull(diagnostic.hasFile() ? diagnostic.column : 0);
    out += ", \"severity\": " + quoted(Diagnostic::severityName(diagnostic.severity));
    out += ", \"message\": " + quoted(diagnostic.summary());
    out += "}\n";
    return out;
}

} // namespace DiagnosticJson
