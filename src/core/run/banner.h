#pragma once

#include "core/run/childoutcome.h"

#include <QString>

// The texts that frame the steps of a run, shared by every front end.
// The line break is "\n".
namespace Banner {

// The banner of one step: a line break first when the output so far is not
// empty, the opening rule, "# | " and Issue, the status line "# | [Success]"
// only when Success is not empty, and the closing rule. An Issue or Success
// that holds a control character (a line break, a carriage return) is shown
// in double quotes with escapes (ControlText::oneLine), so that the banner
// keeps its lines. A step's banner names the folder it runs in on a line of
// its own after the status, "# | in FOLDER", when Folder is not empty.
QString echoText(bool currentTextEmpty, const QString &Issue, const QString &Success = QString(),
                 const QString &Folder = QString());
// The line prefix that names a step's folder in its banner.
QString folderPrefix();

// The status of a step whose process was started: "success".
QString startSucceeded();
// The status of a step whose process could not be started:
// "error: CreateProcess failed (N): " and the system's description of N
// ("error: CreateProcess failed (2): No such file or directory").
QString startFailed(int errorCode);
// The message shown when the pipes for a child could not be made.
QString pipeFailed(int errorCode);
// The message shown when a step is started while another one runs.
QString stillRunning();

// The line put after a child's output once that output has ended: its exit
// code, or the signal that ended it, or that it is still running, and the
// time its process took; when output went on after the process ended
// (a background process held it), when the output ended:
// "# exit code 0 after 0.01 s; output ended 21.90 s after the start".
// Starts with a line break unless the output so far ends with one
// (`atLineStart`).
QString stepEnded(const ChildOutcome &outcome, bool atLineStart);

} // namespace Banner
