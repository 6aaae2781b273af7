#pragma once

class QWidget;

// The names and roles screen readers give the program's controls. Kept in
// one place, by object name, so that the windows' layout code stays as it
// is. A control that already has an accessible name keeps it.
namespace AccessibleNames {

// The main window: tab strip, tree, arrows, buttons, value box, preview.
void nameMainWindow(QWidget *window);
// The output window: the output, the problems list, and the window itself
// as a frame (a plain widget would read as a "filler").
void nameOutputWindow(QWidget *window);
// The output's find bar: the field and its toggles and buttons.
void nameFindBar(QWidget *bar);
// The preferences dialog's fields.
void namePreferences(QWidget *dialog);

} // namespace AccessibleNames
