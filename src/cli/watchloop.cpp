/*
 * Runs a callback once at the start and again after each settled change below the watched paths,
 * until a stop signal comes. Each pass runs first, then waits in a local event loop that either
 * settled() or a signal ends. A restartWanted() during a run asks the interruption handed to the
 * callback to stop it; the next run still waits for settled(). The result is 2 when no folder can
 * be watched, otherwise a status above 128.
 */
#include "cli/watchloop.h"

#include "cli/outputstream.h"
#include "cli/runinterruption.h"
#include "cli/runneroptions.h"
#include "cli/stopsignals.h"
#include "core/run/treewatcher.h"

#include <QDir>
#include <QEventLoop>

WatchLoop::WatchLoop(QStringList paths, QStringList ignore, bool restart, OutputStream &errors)
    : m_paths(std::move(paths))
    , m_ignore(std::move(ignore))
    , m_restart(restart)
    , m_errors(errors)
{}

int WatchLoop::exec(const RunOnce &runOnce)
{
    const QString prefix = RunnerOptions::programName() + QStringLiteral(": ");
    TreeWatcher watcher;
    watcher.setRestartRuns(m_restart);
    const TreeWatcher::Started started = watcher.watch(m_paths, m_ignore);
    if (started.folders == 0) {
        m_errors.write(prefix + QStringLiteral("cannot watch ") +
                       m_paths.join(QStringLiteral(", ")) + QStringLiteral(": ") + started.error +
                       u'\n');
        return 2;
    }
    if (!started.ok) {
        // The run still works; only part of the tree is watched.
        m_errors.write(prefix + QStringLiteral("watching ") + QString::number(started.folders) +
                       QStringLiteral(" folders only: ") + started.error + u'\n');
    }
    // Every run starts where the first did: a "cd" entry of one run must not
    // move the next.
    const QString folder = QDir::currentPath();
    RunInterruption interruption;
    QObject::connect(&watcher, &TreeWatcher::restartWanted, &interruption,
                     [&](const QString &path) {
                         const QString shown = QDir::toNativeSeparators(path);
                         m_errors.write(prefix + QStringLiteral("changed during the run: ") +
                                        shown + QStringLiteral("; restarting\n"));
                         interruption.request(QStringLiteral("stopped to restart: ") + shown +
                                              QStringLiteral(" changed"));
                     });
    int status = 0;
    for (;;) {
        watcher.setPaused(true);
        // Cleared only here, since the wait below still asks whether the last run was interrupted.
        interruption.reset();
        QDir::setCurrent(folder);
        status = runOnce(&interruption);
        // A run that merely failed, say with status 1, goes on to the wait.
        if (status > 128)
            return status; // a stop signal ended the run
        watcher.setPaused(false);
        // A restart follows once the changes have settled.
        if (!interruption.isRequested())
            m_errors.write(prefix + QStringLiteral("watching ") + QString::number(started.folders) +
                           QStringLiteral(" folders for changes (Ctrl+C ends)\n"));
        // Waiting: a stop signal now ends the program as it ends a run.
        StopSignals stopSignals;
        QEventLoop loop;
        int stopSignal = 0;
        QString changed;
        QObject::connect(&stopSignals, &StopSignals::received, &loop, [&](int number) {
            stopSignal = number;
            loop.quit();
        });
        // The watcher outlives this pass; with the loop as context, the connection goes before the
        // locals it refers to.
        QObject::connect(&watcher, &TreeWatcher::settled, &loop, [&](const QString &path) {
            changed = path;
            loop.quit();
        });
        loop.exec();
        // Tested first, so a stop wins over a change seen in the same wait; SIGINT (2) gives 130.
        if (stopSignal != 0)
            return 128 + stopSignal;
        m_errors.write(prefix + QStringLiteral("changed: ") + QDir::toNativeSeparators(changed) +
                       u'\n');
    }
}
