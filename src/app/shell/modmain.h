#pragma once

#include "core/model/nodekey.h"
#include "core/model/titles.h"

#include <QString>

class Application;
class DataNode;

namespace modMain {

// The global application reference. Clearing it (Quit does) lets the
// application be taken down once no call into it is still running.
Application *MainApplication();
void SetMainApplication(Application *application);

// Program entry: builds the application, stores the global reference and
// opens the project named by the first argument, if any. Returns when the
// window is up; the event loop drives the rest.
void Main(const QStringList &arguments);

// Destroys the application if the global reference no longer holds it and no
// run is in progress. Called from the event loop after Quit.
void ReleaseApplication();
// Takes the application down unconditionally (the event loop has ended).
void Shutdown();

// The application title and a path's document title (the core's Titles).
QString ApplicationTitle();
QString FileTitleOf(const QString &path);

// The node that a key names under the root shown now; null when none.
DataNode *DataNodeFromKey(const QString &Key);

// The `${NAME}` replacement from the application's variables and the built-in
// variables of its project; a text refused by a substitution limit gives the
// empty text.
QString SubstituteVariables(const QString &Text);

} // namespace modMain
