/*
 * Turns a run's summary into one sentence and passes such a sentence to assistive technology
 * through a widget.
 */
#include "app/run/runannouncement.h"

#include <QAccessible>
#include <QWidget>

namespace RunAnnouncement {

QString text(const RunEngine::Summary &summary)
{
    // For 1240 ms, 4 steps and 2 failures this gives "Run ended after 1.2 s: 4 steps ran, 2
    // failed". Zero steps take the plural.
    QString text = QStringLiteral("Run ended after ") +
                   QString::number(double(summary.durationMs) / 1000.0, 'f', 1) +
                   QStringLiteral(" s: ") + QString::number(summary.steps) +
                   QLatin1String(summary.steps == 1 ? " step ran, " : " steps ran, ") +
                   QString::number(summary.failedSteps) + QStringLiteral(" failed");
    if (summary.stopped)
        text += QStringLiteral(", stopped");
    return text;
}

void announce(QWidget *target, const QString &text)
{
    if (!target)
        return;
    target->setAccessibleDescription(text);
    // The description is replaced first, so it is current even when no alert follows.
    if (text.isEmpty() || !QAccessible::isActive())
        return;
    QAccessibleEvent alert(target, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace RunAnnouncement
