#pragma once

#include "core/run/runengine.h"

#include <QString>

class QWidget;

// The end of a run told to assistive technology: a screen reader user
// would otherwise learn it only from the window's caption.
namespace RunAnnouncement {

// "Run ended after 1.2 s: 4 steps ran, 2 failed" (", stopped" when stop()
// ended it).
QString text(const RunEngine::Summary &summary);
// Tells text as the description of target (usually the focused output),
// which readers speak when it changes, and raises an alert for bridges
// that speak those. An empty text only clears the description.
void announce(QWidget *target, const QString &text);

} // namespace RunAnnouncement
