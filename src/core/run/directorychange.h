#pragma once

#include <QString>

namespace DirectoryChange {

// Changes the process's current directory to `folder`. Returns "success", or
// "error: " and the system's description of the failure (its number when the
// description is empty). A folder text holding a NUL character cannot name a
// folder and fails with EINVAL instead of reaching a shorter path.
QString change(const QString &folder);

// The status text of a change: "success" for error number 0.
QString status(int errorNumber, const QString &description);

} // namespace DirectoryChange
