#pragma once

#include <QString>

// Texts of a project shown on one line (listings, banners): a character that
// would break the line or hide in it must not pass as it is, or a command
// line could look like a compiler's output.
namespace ControlText {

// C0 controls, DEL, C1 controls and the line and paragraph separators.
bool isControl(QChar c);
bool holdsControl(const QString &text);

// text in double quotes with \\, \", \n, \r, \t, \xHH (other controls below
// 0x80) and \uHHHH (the rest) escapes; every other character as it is.
QString quoted(const QString &text);

// text as it is when it holds no control character, otherwise quoted().
QString oneLine(const QString &text);

} // namespace ControlText
