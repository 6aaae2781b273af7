/*
 * Tells directory changes from programs by item 1; Item() counts from 1, Items() from 0, so mid(1)
 * skips just the "cd".
 */
#include "core/run/runstep.h"

namespace RunStep {

bool isDirectoryChange(const ArgumentList &entry)
{
    return entry.Item(1).toLower() == QLatin1String("cd");
}

QString directoryOf(const ArgumentList &entry)
{
    return entry.Items().mid(1).join(QLatin1Char(' '));
}

QString directoryIssue(const ArgumentList &entry)
{
    return QStringLiteral("cd ") + directoryOf(entry);
}

} // namespace RunStep
