/*
 * Answers questions about one diagnostic from its own fields; only fileFound() asks the disk, and
 * placeAt() carries its cached answer along with the path.
 */
#include "core/diagnostics/diagnostic.h"

#include <QFileInfo>

bool Diagnostic::fileFound() const
{
    // Once looked up, the answer stays, so a file created or deleted later goes unnoticed while
    // fileState is 0 or 1. An empty path counts as missing.
    if (fileState < 0)
        fileState = !path.isEmpty() && QFileInfo(path).isFile() ? 1 : 0;
    return fileState == 1;
}

void Diagnostic::placeAt(const Diagnostic &at)
{
    fileText = at.fileText;
    path = at.path;
    // Must go with path: an answer cached for the old path would be wrong for the new one.
    fileState = at.fileState;
    line = at.line;
    column = at.column;
    outputLine = at.outputLine;
    linkStart = at.linkStart;
    linkLength = at.linkLength;
}

QString Diagnostic::summary() const
{
    const qsizetype end = message.indexOf(u'\n');
    return end < 0 ? message : message.left(end);
}

QString Diagnostic::location() const
{
    if (path.isEmpty())
        return QString();
    QString text = path;
    if (line > 0) {
        text += u':' + QString::number(line);
        if (column > 0)
            text += u':' + QString::number(column);
    }
    return text;
}

QString Diagnostic::severityName(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("error");
    case Severity::Warning:
        return QStringLiteral("warning");
    case Severity::Note:
        break;
    }
    return QStringLiteral("note");
}
