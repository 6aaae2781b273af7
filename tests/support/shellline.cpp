/*
 * Leaves the quoting to ArgumentList, so that the script stays one argument.
 */
#include "shellline.h"

#include "core/run/argumentlist.h"

QString shellLine(const QString &script)
{
    ArgumentList line;
    line.AddItem(QStringLiteral("/bin/sh"));
    line.AddItem(QStringLiteral("-c"));
    line.AddItem(script);
    return line.JoinedText();
}
