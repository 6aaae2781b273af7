#pragma once

#include "core/run/argumentlist.h"

// How one entry of the run list is carried out.
namespace RunStep {

// True when item 1, lower-cased, is exactly "cd": the entry changes the
// program's current directory instead of starting a process ("cd.exe" and
// " cd" are programs).
bool isDirectoryChange(const ArgumentList &entry);

// The folder a directory change goes to: the items after the first, joined by
// single blanks without quotes, so that a folder with blanks is reached.
QString directoryOf(const ArgumentList &entry);

// The issue line of a directory change's echo: "cd " and the folder.
QString directoryIssue(const ArgumentList &entry);

} // namespace RunStep
