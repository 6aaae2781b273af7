/*
 * Runs the project again when files in its folder change, while the check is on. Toggles, a
 * changed project and new ignore patterns lead to watch(), which drops the old TreeWatcher and
 * builds a new one from the current state. The watcher's settled() reaches m_run by way of the
 * event loop, and its restartWanted() stops the engine. In the other direction, the execution's
 * busy state pauses the watcher.
 */
#include "app/run/runonchange.h"

#include "app/run/execution.h"
#include "app/run/runsettings.h"
#include "core/run/runengine.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QWidget>

RunOnChange::RunOnChange(QMenu *menu, QAction *after, QWidget *window, Execution *execution,
                         ProjectFile projectFile, Run run, QObject *parent)
    : QObject(parent)
    , m_action(new QAction(QStringLiteral("Run on c&hange"), menu))
    , m_restartAction(new QAction(QStringLiteral("Restart on chan&ge"), menu))
    , m_execution(execution)
    , m_projectFile(std::move(projectFile))
    , m_run(std::move(run))
{
    m_action->setObjectName(QStringLiteral("mnuFileRunOnChange"));
    m_action->setCheckable(true);
    const QList<QAction *> actions = menu->actions();
    const qsizetype at = actions.indexOf(after);
    // Null when `after` is missing from the menu or is its last item; insertAction then appends.
    QAction *before = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
    menu->insertAction(before, m_action);
    m_restartAction->setObjectName(QStringLiteral("mnuFileRestartOnChange"));
    m_restartAction->setCheckable(true);
    // Set before toggled is connected, so that showing the stored choice neither writes it back
    // nor starts a watcher.
    m_restartAction->setChecked(RunSettings::restartOnChange());
    m_restartAction->setToolTip(
        QStringLiteral("With Run on change: a file that changes during a run, and that the run "
                       "did not write, stops the run and starts it again."));
    // Inserted before the same item as m_action, so it lands directly below it.
    menu->insertAction(before, m_restartAction);
    m_ignore = RunSettings::watchIgnore();
    connect(m_action, &QAction::toggled, this, &RunOnChange::onToggled);
    connect(m_restartAction, &QAction::toggled, this, [this](bool on) {
        RunSettings::setRestartOnChange(on);
        // The watcher takes note of the files there when it starts.
        watch();
    });
    connect(window, &QWidget::windowTitleChanged, this, &RunOnChange::followProject);
    followProject();
}

RunOnChange::~RunOnChange() = default;

QString RunOnChange::settingsKey(const QString &projectFile)
{
    // A path holds characters QSettings keys do not keep; its hash stands in.
    return QStringLiteral("RunOnChange/") +
           QString::fromLatin1(
               QCryptographicHash::hash(projectFile.toUtf8(), QCryptographicHash::Sha1).toHex());
}

void RunOnChange::followProject()
{
    const QString project = m_projectFile();
    // A title can change without the project changing. The second test also compares the check
    // with the watcher: at the first call both are off and the project name is empty, so an
    // unsaved project ends here.
    if (project == m_watchedProject && (m_watcher != nullptr) == m_action->isChecked())
        return;
    m_watchedProject = project;
    // setChecked calls onToggled synchronously; the flag keeps it from storing a choice the user
    // did not make.
    m_following = true;
    m_action->setChecked(!project.isEmpty() &&
                         QSettings(QStringLiteral("Kestrune"), QStringLiteral("Kestrune"))
                             .value(settingsKey(project), false)
                             .toBool());
    m_following = false;
    // Needed even after setChecked: going from one remembered project to another leaves the check
    // on, so toggled is not emitted and the old folder would stay watched.
    watch();
}

void RunOnChange::onToggled(bool on)
{
    if (!m_following && !m_watchedProject.isEmpty()) {
        QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("Kestrune"));
        // Off is the default when reading, so removing the key is enough and leaves no entry
        // behind.
        if (on)
            settings.setValue(settingsKey(m_watchedProject), true);
        else
            settings.remove(settingsKey(m_watchedProject));
    }
    watch();
}

void RunOnChange::preferencesChanged()
{
    const QStringList ignore = RunSettings::watchIgnore();
    // Rebuilding the watcher makes it take note of the files afresh, so unchanged patterns leave
    // it alone.
    if (ignore == m_ignore)
        return;
    m_ignore = ignore;
    watch();
}

void RunOnChange::watch()
{
    // Deleting the watcher also drops its connections, so they do not pile up over repeated calls.
    m_watcher.reset();
    if (!m_action->isChecked() || m_watchedProject.isEmpty())
        return;
    m_watcher = std::make_unique<TreeWatcher>();
    m_watcher->setRestartRuns(m_restartAction->isChecked());
    // The folder that holds the project file: for /work/a/p.x it is /work/a.
    m_watcher->watch({QFileInfo(m_watchedProject).absolutePath()}, m_ignore);
    TreeWatcher *watcher = m_watcher.get();
    connect(watcher, &TreeWatcher::restartWanted, this, &RunOnChange::onRestartWanted);
    if (m_execution) {
        // busyChanged reports only changes, so a run already under way has to be passed on here.
        watcher->setPaused(m_execution->IsBusy());
        connect(m_execution, &Execution::busyChanged, watcher, &TreeWatcher::setPaused);
    }
    connect(watcher, &TreeWatcher::settled, this, [this] {
        // From the event loop: a run started inside the watcher's signal
        // would replace the watcher under it.
        QTimer::singleShot(0, this, [this] {
            // Asked again because another run may have started between the signal and this call.
            if (m_execution && !m_execution->IsBusy())
                m_run();
        });
    });
}

// The same stop as File > Stop; the watcher's settled() then starts the run
// again once the run has ended.
void RunOnChange::onRestartWanted(const QString &path)
{
    // Further changes while the run is still stopping must not stop it a second time.
    if (!m_execution || !m_execution->IsBusy() || m_execution->IsStopping())
        return;
    m_execution->engine().stop(QStringLiteral("stopped to restart: ") +
                               QDir::toNativeSeparators(path) + QStringLiteral(" changed"));
}
