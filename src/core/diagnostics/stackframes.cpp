/*
 * Turns an error and its stack into one placed error with notes. report() lets chosenFrame() pick
 * the frame that best stands for the user's code, moves the error there unless keepPlace is set,
 * and passes it to ScanState before the remaining frames. isRuntimeFile() keeps library and
 * runtime frames out of both the choice and the notes.
 */
#include "core/diagnostics/stackframes.h"

#include "core/diagnostics/scanstate.h"

namespace StackFrames {

bool isRuntimeFile(const Diagnostic &frame)
{
    // The resolved path and the printed name are both tested below, and a match in either is
    // enough.
    const QString &file = frame.path.isEmpty() ? frame.fileText : frame.path;
    static const QLatin1String Prefixes[] = {
        QLatin1String("/usr/"),   QLatin1String("/lib/"), QLatin1String("/lib64/"),
        QLatin1String("/rustc/"), QLatin1String("<"),
    };
    for (QLatin1String prefix : Prefixes) {
        if (file.startsWith(prefix) || frame.fileText.startsWith(prefix))
            return true;
    }
    static const QLatin1String Parts[] = {
        QLatin1String("/libsanitizer/"),  QLatin1String("/compiler-rt/"),
        QLatin1String("/sysdeps/"),       QLatin1String("/csu/"),
        QLatin1String("/lib/python"),     QLatin1String("/site-packages/"),
        QLatin1String("/dist-packages/"), QLatin1String("/src/runtime/"),
        QLatin1String("/go/pkg/mod/"),    QLatin1String("/.cargo/registry/"),
        QLatin1String("/library/std/"),   QLatin1String("/library/core/"),
    };
    for (QLatin1String part : Parts) {
        if (file.contains(part) || frame.fileText.contains(part))
            return true;
    }
    return frame.fileText.startsWith(QLatin1String("vg_replace_")) ||
           frame.fileText.startsWith(QLatin1String("../sysdeps/")) ||
           frame.fileText.startsWith(QLatin1String("../csu/"));
}

// Frames must come innermost first. If frame 0 is a runtime file, 1 a user file that wasn't found
// and 2 one that was, the result is 2; without frame 2 it is 1. With no user frame it is -1.
qsizetype chosenFrame(const std::vector<Diagnostic> &innermostFirst)
{
    qsizetype firstUsers = -1;
    for (qsizetype i = 0; i < qsizetype(innermostFirst.size()); ++i) {
        const Diagnostic &frame = innermostFirst[size_t(i)];
        if (!frame.hasFile() || isRuntimeFile(frame))
            continue;
        if (frame.fileFound())
            return i;
        if (firstUsers < 0)
            firstUsers = i;
    }
    return firstUsers;
}

qsizetype report(Diagnostic error, const std::vector<Diagnostic> &innermostFirst, ScanState &state,
                 bool keepPlace)
{
    const qsizetype chosen = chosenFrame(innermostFirst);
    if (chosen >= 0 && !keepPlace) {
        const Diagnostic &at = innermostFirst[size_t(chosen)];
        error.placeAt(at);
        if (error.scope.isEmpty())
            error.scope = at.scope;
    }
    // The error goes first because the notes need its index. If it repeats an earlier step's
    // error, ScanState drops the notes that follow.
    const qsizetype parent = state.report(std::move(error));
    for (qsizetype i = 0; i < qsizetype(innermostFirst.size()); ++i) {
        const Diagnostic &frame = innermostFirst[size_t(i)];
        // The chosen frame is already the error's own place, so it is listed as a note only when
        // keepPlace left the error elsewhere.
        if ((i == chosen && !keepPlace) || !frame.hasFile() || isRuntimeFile(frame))
            continue;
        Diagnostic note = frame;
        note.severity = Diagnostic::Severity::Note;
        note.parent = parent;
        state.report(std::move(note));
    }
    return parent;
}

} // namespace StackFrames
