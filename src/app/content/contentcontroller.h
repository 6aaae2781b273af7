#pragma once

#include "core/run/projectcontext.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ContentTree;
class DataNode;
class DataNodes;
class frmMain;
class QMimeData;
class QTimer;

// What the main window shows of a project: the tree over one of the two
// roots, the editor row under it and the command-line preview. It handles
// the events of those controls and of the roots; the window itself carries
// no logic. It knows nothing of files or runs: an edit is announced through
// `edited`, and the project's place comes from the context source.
class ContentController : public QObject
{
    Q_OBJECT

public:
    // The tabs of the main window, numbered as plngContentActive and the tab
    // strip number them.
    enum ContentTab : int { ContentCompilers = 1, ContentVariables = 2 };
    using ContextSource = std::function<ProjectContext()>;

    // The roots must outlive this object or be let go (releaseRoots) once
    // they are disposed; the window may go first.
    ContentController(frmMain *form, DataNodes *compilers, DataNodes *variables,
                      ContextSource context);
    ~ContentController() override;

    int ContentActive() const { return plngContentActive; }
    // The root shown now; null once the roots are gone.
    DataNodes *shownRoot() const;
    // The node that a key names under the root shown now; null when none.
    DataNode *DataNodeFromKey(const QString &Key) const;

    void Refresh();
    void NodeMove(bool Down);
    // The positions of the compilers that the selection is in (a parameter or
    // value selects its compiler); empty when the Compilers tab is not shown
    // or nothing is selected.
    QList<int> selectedCompilerPositions() const;

    // The document was filled anew or read from a file.
    void showNewProject();
    void showOpenedProject(bool hasVariables);
    // Rebuilds the tab strip, with or without the Variables tab.
    void rebuildTabs(bool withVariables);
    // The roots have been disposed and are gone; nothing refers to them
    // afterwards.
    void releaseRoots();

    // The control events, in the order of the window's controls.
    void tabClicked();
    void nodeClicked(DataNode *Node);
    void nodeCollapsed(DataNode *Node);
    void nodeExpanded(DataNode *Node);
    void nodeChecked(DataNode *Node);
    void addClicked();
    void cancelClicked();
    void okClicked();
    void removeClicked();
    void valueChanged();
    void valueKeyDown(int &KeyCode, int Shift);
    void valueDragDrop(const QMimeData *Data, int &Effect);
    void valueDragOver(const QMimeData *Data, int &Effect, int State);
    // The context menu of a node: on the Variables tab, a variable's offers
    // "Run for every value" (only for the variable that its references reach).
    void nodeMenu(DataNode *Node, const QPoint &GlobalPos);

    // Suspends the tree's and the value box's events while code changes
    // them; counted, so that suspensions nest.
    void EnableEvents(bool Enable);
    bool EventsEnabled() const { return plngEventsEnabled >= 0; }

Q_SIGNALS:
    // The user changed the project (an edit, a tick, a move, an add or a
    // removal).
    void edited();
    // A rebuild of the tree begins; the caption is set anew with it.
    void refreshing();
    // The user asked for a run once per value of the variable `name`.
    void runForEveryValue(const QString &name);

private:
    friend struct ApplicationProbe; // tests read and set the private state

    void enableProjectControls();
    void selectAndLoad(DataNode *Node);
    void dropPendingEdit();

    // The command-line preview.
    void schedulePreview();
    void updatePreview();
    // The selected compiler's command line; its notes go to notes.
    QString previewText(QStringList &notes) const;
    DataNode *previewCompiler() const;
    QString substitute(const QString &Text) const;

    QPointer<frmMain> m_form;
    QPointer<ContentTree> m_tree;
    DataNodes *m_compilers = nullptr;
    DataNodes *m_variables = nullptr;
    ContextSource m_context;

    int plngContentActive = ContentCompilers;
    int plngSelectedIndex[3] = {0, 1, 1}; // indexed 1 and 2 by plngContentActive
    int plngEventsEnabled = 0;
    bool pblnEditPending = false;
    // The key of the node the value box was last loaded from.
    QString m_loadedKey;
    QTimer *m_previewTimer = nullptr;
};
