/*
 * Compiles an expression to learn whether it is usable, and words a failure with its offset.
 */
#include "core/diagnostics/userpattern.h"

QString UserPattern::problemOf(const QString &expression)
{
    // An empty expression would compile, so it is refused beforehand.
    if (expression.isEmpty())
        return QStringLiteral("the expression is empty");
    const QRegularExpression compiled(expression);
    if (compiled.isValid())
        return QString();
    return compiled.errorString() + QStringLiteral(" at offset ") +
           QString::number(compiled.patternErrorOffset());
}
