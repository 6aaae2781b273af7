/*
 * Builds a GitHub Actions workflow command from a diagnostic, escaping the text so that the
 * message and the properties cannot break the command's syntax.
 */
#include "cli/githubannotations.h"

#include <QStringList>

namespace GithubAnnotations {

QString escapeData(const QString &text)
{
    QString out = text;
    // The percent sign goes first: done last, it would turn the %0A of a line break into %250A.
    out.replace(u'%', QLatin1String("%25"));
    out.replace(u'\r', QLatin1String("%0D"));
    out.replace(u'\n', QLatin1String("%0A"));
    return out;
}

QString escapeProperty(const QString &text)
{
    // The data escapes come first for the same reason, or the %3A of a colon would become %253A.
    QString out = escapeData(text);
    out.replace(u':', QLatin1String("%3A"));
    out.replace(u',', QLatin1String("%2C"));
    return out;
}

QString command(const Diagnostic &diagnostic, const QString &title)
{
    QString name;
    switch (diagnostic.severity) {
    case Diagnostic::Severity::Error:
        name = QStringLiteral("error");
        break;
    case Diagnostic::Severity::Warning:
        name = QStringLiteral("warning");
        break;
    case Diagnostic::Severity::Note:
        name = QStringLiteral("notice");
        break;
    }
    QStringList properties;
    if (diagnostic.hasFile()) {
        properties.append(QStringLiteral("file=") + escapeProperty(diagnostic.path));
        if (diagnostic.line > 0)
            properties.append(QStringLiteral("line=") + QString::number(diagnostic.line));
        if (diagnostic.column > 0)
            properties.append(QStringLiteral("col=") + QString::number(diagnostic.column));
    }
    if (!title.isEmpty())
        properties.append(QStringLiteral("title=") + escapeProperty(title));
    QString text = QStringLiteral("::") + name;
    // The space belongs to the properties; with neither file nor title the command is just
    // ::error::message.
    if (!properties.isEmpty())
        text += u' ' + properties.join(u',');
    return text + QStringLiteral("::") + escapeData(diagnostic.message) + u'\n';
}

} // namespace GithubAnnotations
