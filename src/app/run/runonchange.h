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
// folders are left out, and changes made while a run is under way, most
// often its own products, start nothing). Whether it is on is remembered
// per project file; an unsaved project has no folder to watch, so for it
// the check watches nothing and is not remembered.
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
    // The settings key that remembers the choice for a project file.
    static QString settingsKey(const QString &projectFile);

private:
    void followProject();
    void onToggled(bool on);
    void watch();

    QAction *m_action;
    QPointer<Execution> m_execution;
    ProjectFile m_projectFile;
    Run m_run;
    QString m_watchedProject;
    std::unique_ptr<TreeWatcher> m_watcher;
    bool m_following = false; // setting the check for a project is no choice
};
