#pragma once

#include <QString>

namespace modMain {

// "Kestrune" and the version as major.minor.revision, built anew at every call.
QString ApplicationTitle();
QString ApplicationTitleFor(int major, int minor, int revision);
// The product name alone: the title of a message box given none of its own.
QString PlainTitle();
// The document title of a path: its last component, or "New File" when empty.
QString FileTitleOf(const QString &path);

} // namespace modMain
