// The content tree view: rebuild, model events and moving nodes, and the
// tree events that write expansion and activation back into the model.
#include "app/content/contentcontroller.h"

#include "app/content/frmmain.h"

#include "app/content/contenttree.h"
#include "app/content/tabstrip.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"
#include "core/model/datanodes.h"
#include "core/model/nodekey.h"

#include <QAction>
#include <QPushButton>

ContentController::ContentController(frmMain *form, DataNodes *compilers, DataNodes *variables,
                                     ContextSource context)
    : m_form(form)
    , m_tree(form->tvwContent)
    , m_compilers(compilers)
    , m_variables(variables)
    , m_context(std::move(context))
{}

ContentController::~ContentController() = default;

void ContentController::releaseRoots()
{
    // The tree's model heard of the disposal from the roots themselves.
    m_compilers = nullptr;
    m_variables = nullptr;
}

DataNode *ContentController::DataNodeFromKey(const QString &Key) const
{
    DataNodes *root = shownRoot();
    if (!root)
        return nullptr;
    const int i = NodeKey::KeyIndexC(Key);
    const int j = NodeKey::KeyIndexP(Key);
    const int k = NodeKey::KeyIndexV(Key);
    DataNode *node = root->Item(i);
    if (node && j != 0) {
        node = node->Childs() ? node->Childs()->Item(j) : nullptr;
        if (node && k != 0)
            node = node->Childs() ? node->Childs()->Item(k) : nullptr;
    }
    return node;
}

QList<int> ContentController::selectedCompilerPositions() const
{
    if (plngContentActive != ContentCompilers || !m_tree)
        return {};
    const int compiler = NodeKey::KeyIndexC(ContentTree::keyOf(m_tree->selectedNode()));
    if (compiler <= 0)
        return {};
    return {compiler};
}

void ContentController::EnableEvents(bool Enable)
{
    plngEventsEnabled += Enable ? 1 : -1;
}

void ContentController::showNewProject()
{
    plngSelectedIndex[1] = 1;
    plngSelectedIndex[2] = 1;
    Refresh();
    rebuildTabs(true);
    enableProjectControls();
}

void ContentController::showOpenedProject(bool hasVariables)
{
    // Older files have no Variables tab; the Compilers list is then the only
    // one the tab strip can lead back to.
    if (!hasVariables)
        plngContentActive = ContentCompilers;
    rebuildTabs(hasVariables);
    plngSelectedIndex[1] = 1;
    plngSelectedIndex[2] = 1;
    Refresh();
    enableProjectControls();
}

void ContentController::rebuildTabs(bool withVariables)
{
    TabStrip *tabs = m_form ? m_form->tabContent : nullptr;
    if (!tabs)
        return;
    tabs->removeAllTabs();
    tabs->addTab(QStringLiteral("Compilers"));
    if (withVariables)
        tabs->addTab(QStringLiteral("Variables"));
    // The rebuilt strip selects its first tab; show the tab of the list that
    // is actually shown when there is one.
    if (plngContentActive <= tabs->tabCount())
        tabs->setSelectedIndex(plngContentActive);
}

void ContentController::enableProjectControls()
{
    m_form->tabContent->setEnabled(true);
    m_tree->setEnabled(true);
    m_form->udnMove->setEnabled(true);
    m_form->txtValue->setFocus();
    m_form->mnuFileSave->setEnabled(true);
    m_form->mnuFileSaveAs->setEnabled(true);
    m_form->mnuFileRun->setEnabled(true);
}

void ContentController::tabClicked()
{
    if (!m_form || !m_form->tabContent)
        return;
    const int T = m_form->tabContent->selectedIndex();
    if (T == plngContentActive || (T != ContentCompilers && T != ContentVariables))
        return;
    // A pending edit is dropped without a question.
    if (pblnEditPending)
        dropPendingEdit();
    plngContentActive = T;
    Refresh();
}

void ContentController::dropPendingEdit()
{
    EnableEvents(false);
    m_form->cmdNew->setEnabled(false);
    m_form->cmdRemove->setEnabled(false);
    m_form->txtValue->setEnabled(false);
    m_form->txtValue->clear();
    m_form->cmdOK->setEnabled(false);
    m_form->cmdCancel->setEnabled(false);
    pblnEditPending = false;
    EnableEvents(true);
}

DataNodes *ContentController::shownRoot() const
{
    return plngContentActive == ContentCompilers ? m_compilers : m_variables;
}

void ContentController::Refresh()
{
    ContentTree *tree = m_tree;
    if (!tree)
        return;
    EnableEvents(false);
    Q_EMIT refreshing();

    // The tree is the model's own view and already shows every node with
    // its text and mark; what a rebuild did besides is done here: the
    // expanded states, the scroll position and the remembered selection.
    const DataNodes *rootBefore = tree->shownRoot();
    const int count = tree->nodeCount();
    int first = count;
    const int shown = tree->firstShownIndex();
    if (shown > 0 && shown < first)
        first = shown;
    tree->showRoot(shownRoot());
    // Counting walks the whole tree; only another root has another count.
    const int shownCount = tree->shownRoot() == rootBefore ? count : tree->nodeCount();
    tree->showExpandedStates();

    // Scroll to the last expanded node first, so that making the old top row
    // visible afterwards brings it back to the top edge.
    if (DataNode *last = tree->lastExpandedNode())
        tree->makeVisible(last);
    if (first >= 1 && first <= shownCount)
        tree->makeVisible(tree->nodeAt(first));
    if (DataNode *remembered = tree->nodeAt(plngSelectedIndex[plngContentActive])) {
        tree->makeVisible(remembered);
        tree->selectNode(remembered);
        nodeClicked(tree->selectedNode());
    }

    EnableEvents(true);
    schedulePreview();
}

void ContentController::NodeMove(bool Down)
{
    ContentTree *tree = m_tree;
    DataNode *selected = tree ? tree->selectedNode() : nullptr;
    if (!selected)
        return;
    DataNode *node = DataNodeFromKey(ContentTree::keyOf(selected));
    if (!node || !node->Parent())
        return;
    const int count = node->Parent()->Count();
    int target = node->Index() + (Down ? 1 : -1);
    // Moving past either end wraps around to the other.
    if (target == 0)
        target = count;
    else if (target == count + 1)
        target = 1;
    node->Move(target);
    Q_EMIT edited();
    Refresh();
    if (m_tree)
        selectAndLoad(m_tree->nodeByKey(node->Key()));
}

void ContentController::nodeCollapsed(DataNode *Node)
{
    if (!EventsEnabled())
        return;
    if (DataNode *DN = DataNodeFromKey(ContentTree::keyOf(Node)))
        DN->SetExpanded(false);
}

void ContentController::nodeExpanded(DataNode *Node)
{
    if (!EventsEnabled())
        return;
    if (DataNode *DN = DataNodeFromKey(ContentTree::keyOf(Node)))
        DN->SetExpanded(true);
}

void ContentController::nodeChecked(DataNode *Node)
{
    ContentTree *tree = m_tree;
    if (!EventsEnabled() || !tree)
        return;
    DataNode *DN = DataNodeFromKey(ContentTree::keyOf(Node));
    if (!DN)
        return;
    DN->SetActive(tree->isNodeChecked(Node));
    Q_EMIT edited();
    // The values that the tick switched off show their marks at once: the
    // model repaints every node whose flag changed.
    schedulePreview();
}
