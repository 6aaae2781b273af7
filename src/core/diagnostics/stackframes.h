#pragma once

#include "core/diagnostics/diagnostic.h"

#include <vector>

class ScanState;

// The frames of a stack report (a sanitizer's, valgrind's, Python's, Go's):
// which of them is in the user's own files, and how the report is listed.
namespace StackFrames {

// True for a file of the system (/usr, /lib), of a language's own library
// (Python's lib/python3.x, Go's runtime, Rust's /rustc/...) or of a runtime's
// build tree as its debug information names it (../sysdeps/..., libsanitizer,
// valgrind's vg_replace_malloc.c): no place the user would fix.
bool isRuntimeFile(const Diagnostic &frame);

// The index of the frame the report belongs to: the first (innermost) of
// the user's own files that exists, else the first of them at all; -1 when
// no frame is the user's.
qsizetype chosenFrame(const std::vector<Diagnostic> &innermostFirst);

// Lists error at the chosen frame (keeping its own place when keepPlace or
// no frame is the user's) and the user's other frames as its notes, each
// with the message it has. Returns the error's index.
qsizetype report(Diagnostic error, const std::vector<Diagnostic> &innermostFirst, ScanState &state,
                 bool keepPlace = false);

} // namespace StackFrames
