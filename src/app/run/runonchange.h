#pragma once

#include "core/run/treewatcher.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Execution;
class QAction;
class QWidget;
class QMenu;

// File > "Run on change": while checked, the project runs again once the
// files below its folder have settled after a change (TreeWatcher: hidden
// folders and those matching the preferences' patterns are left out, and
// changes made while a run is under way, most often its own products, start
// nothing). Whether it is on is remembered per project file; an unsaved
// project has no folder to watch, so for it the check watches nothing and is
// not remembered. File > "Restart on change" (one choice for all projects)
// makes a change during a run that the run did not write stop the run, as
// Stop does, and start it again once the changes have settled.
class RunOnChange : public QObject
{
    Q_OBJECT

public:
    using ProjectFile = std::function<QString()>;
    using Run = std::function<void()>;

    // Adds the action to menu after `after`. The window's title changes with
    // the project file, so `window` tells when to look at projectFile again.
    RunOnChange(QMenu *menu, QAction *after, QWidget *window, Execution *execution,
                ProjectFile projectFile, Run run, QObject *parent = nullptr);
    ~RunOnChange() override;

    QAction *action() const { return m_action; }
    QAction *restartAction() const { return m_restartAction; }
    // Watches again with the patterns now in the preferences.
    void preferencesChanged();
    // The settings key that remembers the choice for a project file.
    static QString settingsKey(const QString &projectFile);

private:
    void followProject();
    void onToggled(bool on);
    void watch();
    void onRestartWanted(const QString &path);

    QAction *m_action;
    QAction *m_restartAction;
    QStringList m_ignore;
    QPointer<Execution> m_execution;
    ProjectFile m_projectFile;
    Run m_run;
    QString m_watchedProject;
    std::unique_ptr<TreeWatcher> m_watcher;
    bool m_following = false; // setting the check for a project is no choice
};
