// The content tree view: rebuild, model events and moving nodes, and the
// tree events that write expansion and activation back into the model.
#include "app/shell/application.h"

#include "app/content/contenttree.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"

DataNodes *Application::shownRoot() const
{
    return plngContentActive == ContentCompilers ? pobjCompilers.get() : pobjVariables.get();
}

void Application::Refresh()
{
    ContentTree *tree = pobjFormTvwContent;
    if (!tree)
        return;
    EnableEvents(false);
    setCaptionFromTitle();

    // The tree is the model's own view and already shows every node with
    // its text and mark; what a rebuild did besides is done here: the
    // expanded states, the scroll position and the remembered selection.
    int first = tree->nodeCount();
    const int shown = tree->firstShownIndex();
    if (shown > 0 && shown < first)
        first = shown;
    tree->showRoot(shownRoot());
    tree->showExpandedStates();

    // Scroll to the last expanded node first, so that making the old top row
    // visible afterwards brings it back to the top edge.
    if (const int last = tree->lastExpandedIndex())
        tree->makeVisible(tree->nodeAt(last));
    if (first >= 1 && first <= tree->nodeCount())
        tree->makeVisible(tree->nodeAt(first));
    if (DataNode *remembered = tree->nodeAt(plngSelectedIndex[plngContentActive])) {
        tree->makeVisible(remembered);
        tree->selectNode(remembered);
        pobjFormTvwContent_NodeClick(tree->selectedNode());
    }

    EnableEvents(true);
    schedulePreview();
}

void Application::NodeMove(bool Down)
{
    ContentTree *tree = pobjFormTvwContent;
    DataNode *selected = tree ? tree->selectedNode() : nullptr;
    if (!selected)
        return;
    DataNode *node = modMain::DataNodeFromKey(ContentTree::keyOf(selected));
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
    pblnChanged = true;
    Refresh();
    if (pobjFormTvwContent)
        selectAndLoad(pobjFormTvwContent->nodeByKey(node->Key()));
}

// The tree's model hears of every change of the shown root from the root
// itself (see ContentModel), so these handlers have nothing left to do.
void Application::pobjCompilers_Add(DataNode *DN)
{
    Q_UNUSED(DN);
}

void Application::pobjCompilers_Move(DataNode *DN)
{
    Q_UNUSED(DN);
}

void Application::pobjCompilers_Remove(DataNode *DN)
{
    Q_UNUSED(DN);
}

void Application::pobjVariables_Add(DataNode *DN)
{
    Q_UNUSED(DN);
}

void Application::pobjVariables_Remove(DataNode *DN)
{
    Q_UNUSED(DN);
}

void Application::pobjFormTvwContent_Collapse(DataNode *Node)
{
    if (!EventsEnabled())
        return;
    if (DataNode *DN = modMain::DataNodeFromKey(ContentTree::keyOf(Node)))
        DN->SetExpanded(false);
}

void Application::pobjFormTvwContent_Expand(DataNode *Node)
{
    if (!EventsEnabled())
        return;
    if (DataNode *DN = modMain::DataNodeFromKey(ContentTree::keyOf(Node)))
        DN->SetExpanded(true);
}

void Application::pobjFormTvwContent_NodeCheck(DataNode *Node)
{
    ContentTree *tree = pobjFormTvwContent;
    if (!EventsEnabled() || !tree)
        return;
    DataNode *DN = modMain::DataNodeFromKey(ContentTree::keyOf(Node));
    if (!DN)
        return;
    DN->SetActive(tree->isNodeChecked(Node));
    pblnChanged = true;
    // The values that the tick switched off show their marks at once: the
    // model repaints every node whose flag changed.
    schedulePreview();
}

void Application::pobjFormUdnMove_DownClick()
{
    NodeMove(true);
}

void Application::pobjFormUdnMove_UpClick()
{
    NodeMove(false);
}
