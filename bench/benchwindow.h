#pragma once

// Helpers of the benchmarks that show windows.

class QWidget;

namespace BenchWindow {

// Runs on the offscreen platform unless QT_QPA_PLATFORM names another; call
// before the QApplication is made.
void useOffscreenUnlessSet();

// Processes events until the widget's window is exposed, so that what is
// measured afterwards includes the paint a user would see.
void waitUntilExposed(const QWidget &widget);

} // namespace BenchWindow
