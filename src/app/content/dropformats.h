#pragma once

#include <QString>

class QMimeData;

// The two kinds of dropped data the value box takes: text, and a list of
// local files from a file manager. File managers offer the list as
// text/uri-list and usually a text/plain rendering of the same list beside
// it; that rendering does not make the drop a text drop.
namespace DropFormats {

// True when the data carries text of its own: a text flavour that is not
// merely the rendering of a file list that comes with it.
bool offersText(const QMimeData *data);
// True when the data carries one or more URLs and all of them are local files.
bool offersFileList(const QMimeData *data);
// The text of a text drop.
QString text(const QMimeData *data);
// The full local path of the first file of a file list; empty when none.
QString firstFilePath(const QMimeData *data);

} // namespace DropFormats
