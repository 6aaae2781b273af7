#pragma once

#include <QStringList>

#include <functional>

class OutputStream;
class RunInterruption;

// kestrune-run --watch: carries the project out, then again each time files
// below the watched paths change (once they have settled), until Ctrl+C or
// another stop signal. Changes made while a run is under way are dropped, so
// that a run's own products never start the next run. With restart, a
// change during a run that the run did not make (TreeWatcher::setRestartRuns
// tells which) stops it, and it starts again once the changes have settled.
class WatchLoop
{
public:
    // One run, stopped by a request on the interruption; returns its exit
    // status (128 + N when signal N stopped it).
    using RunOnce = std::function<int(RunInterruption *interruption)>;

    WatchLoop(QStringList paths, QStringList ignore, bool restart, OutputStream &errors);

    // Runs until a stop signal; returns the last run's status, or 128 + N
    // when signal N ended the waiting. 2 when nothing could be watched.
    int exec(const RunOnce &runOnce);

private:
    QStringList m_paths;
    QStringList m_ignore;
    bool m_restart;
    OutputStream &m_errors;
};
