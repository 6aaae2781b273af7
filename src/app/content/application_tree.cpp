// The content tree view: rebuild, model events and moving nodes, and the
// tree events that write expansion and activation back into the model.
#include "app/shell/application.h"

#include "app/content/contenttree.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"

namespace {

// Where a node stands: the positions of the compiler (or variable),
// parameter and value that make its key, 0 where there is none.
struct NodePosition
{
    int i = 0;
    int j = 0;
    int k = 0;
};

struct RowsOfRoot
{
    ContentTree::NodeRows rows;
    QList<NodePosition> positions; // one per row
};

// Appends the rows of one collection and, depth first, of its descendants.
// `i` and `j` are the positions of the compiler (or variable) and parameter
// above the collection, 0 where there is none.
void appendRows(const DataNodes &collection, int parent, int i, int j, RowsOfRoot &into)
{
    for (const DataNodePtr &node : collection) {
        const int n = node->Index();
        ContentTree::NodeRow row;
        row.text = node->Text();
        row.parent = parent;
        row.checked = node->Active();
        row.expanded = node->Expanded();
        const int self = int(into.rows.size());
        into.rows.append(std::move(row));
        into.positions.append(i == 0   ? NodePosition{n, 0, 0}
                              : j == 0 ? NodePosition{i, n, 0}
                                       : NodePosition{i, j, n});
        if (const DataNodes *childs = node->Childs()) {
            if (i == 0)
                appendRows(*childs, self, n, 0, into);
            else if (j == 0)
                appendRows(*childs, self, i, n, into);
        }
    }
}

// The nodes of a root in the tree's order: every node followed by its
// subtree, without keys: a tree of the same shape has them already.
RowsOfRoot rowsOf(const DataNodes *root)
{
    RowsOfRoot result;
    if (root) {
        const int count = root->Count();
        result.rows.reserve(count);
        result.positions.reserve(count);
        appendRows(*root, -1, 0, 0, result);
    }
    return result;
}

// The keys for a tree built anew: each node's own Key, made from the
// positions the walk knew instead of climbing the back references.
void addKeys(RowsOfRoot &nodes)
{
    for (qsizetype n = 0; n < nodes.rows.size(); ++n) {
        const NodePosition &p = nodes.positions.at(n);
        nodes.rows[n].key = modMain::BuildNodeKey(p.i, p.j, p.k);
    }
}

} // namespace

DataNodes *Application::shownRoot() const
{
    return plngContentActive == ContentCompilers ? pobjCompilers.get() : pobjVariables.get();
}

void Application::Refresh()
{
    ContentTree *tree = pobjFormTvwContent;
    ContentTree *cover = pobjFormTvwContentFake;
    if (!tree || !cover)
        return;
    EnableEvents(false);
    setCaptionFromTitle();

    int first = tree->nodeCount();
    const int shown = tree->firstShownIndex();
    if (shown > 0 && shown < first)
        first = shown;
    // The cover shows the tree's nodes while the tree is rebuilt behind it.
    // When the model has the tree's shape, both keep their nodes: the cover
    // takes the tree's texts and the tree the model's. Otherwise the cover
    // takes the tree's nodes over, which also empties the tree, and the
    // tree is built anew.
    RowsOfRoot nodes = rowsOf(shownRoot());
    if (tree->hasShapeOf(nodes.rows) && cover->hasShapeOf(*tree)) {
        cover->copyTextsFrom(*tree);
        cover->raise();
        tree->updateNodes(nodes.rows);
    } else {
        addKeys(nodes);
        cover->takeNodesFrom(*tree);
        cover->raise();
        tree->setNodes(nodes.rows);
    }

    // Scroll to the last expanded node first, so that making the old top row
    // visible afterwards brings it back to the top edge.
    if (const int last = tree->lastExpandedIndex())
        tree->makeVisible(tree->nodeAt(last));
    if (first >= 1 && first <= tree->nodeCount())
        tree->makeVisible(tree->nodeAt(first));
    if (QTreeWidgetItem *remembered = tree->nodeAt(plngSelectedIndex[plngContentActive])) {
        tree->makeVisible(remembered);
        tree->selectNode(remembered);
        pobjFormTvwContent_NodeClick(tree->selectedNode());
    }

    tree->raise();
    cover->setVisible(true);
    EnableEvents(true);
    schedulePreview();
}

void Application::NodeMove(bool Down)
{
    ContentTree *tree = pobjFormTvwContent;
    QTreeWidgetItem *selected = tree ? tree->selectedNode() : nullptr;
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

void Application::pobjCompilers_Add(DataNode *DN)
{
    if (plngContentActive == ContentCompilers)
        addTreeNodeFor(DN);
}

void Application::pobjCompilers_Move(DataNode *DN)
{
    // The rebuild that follows every move shows the new order.
    Q_UNUSED(DN);
}

void Application::pobjCompilers_Remove(DataNode *DN)
{
    if (plngContentActive == ContentCompilers)
        removeTreeNodeFor(DN);
}

void Application::pobjVariables_Add(DataNode *DN)
{
    if (plngContentActive == ContentVariables)
        addTreeNodeFor(DN);
}

void Application::pobjVariables_Remove(DataNode *DN)
{
    if (plngContentActive == ContentVariables)
        removeTreeNodeFor(DN);
}

void Application::addTreeNodeFor(DataNode *DN)
{
    ContentTree *tree = pobjFormTvwContent;
    DataNodes *collection = DN ? DN->Parent() : nullptr;
    if (!tree || !collection)
        return;
    // The rebuild after every command sets check marks and expanded states;
    // these updates only keep the tree in step until then.
    if (tree->nodeCount() == 0) {
        tree->addNode(DN->Key(), DN->Text());
    } else if (DN->Index() != 1) {
        if (DataNode *previous = collection->Item(DN->Index() - 1))
            tree->addNodeAfter(previous->Key(), DN->Key(), DN->Text());
    } else if (collection->Count() == 1) {
        DataNode *owner = collection->Parent();
        tree->addNode(DN->Key(), DN->Text(), owner ? owner->Key() : QString());
    }
}

void Application::removeTreeNodeFor(DataNode *DN)
{
    // The model announces a removal before the node leaves its collection,
    // so its key is still the one it is shown under.
    if (pobjFormTvwContent && DN)
        pobjFormTvwContent->removeNode(DN->Key());
}

void Application::pobjFormTvwContent_Collapse(QTreeWidgetItem *Node)
{
    if (!EventsEnabled())
        return;
    if (DataNode *DN = modMain::DataNodeFromKey(ContentTree::keyOf(Node)))
        DN->SetExpanded(false);
}

void Application::pobjFormTvwContent_Expand(QTreeWidgetItem *Node)
{
    if (!EventsEnabled())
        return;
    if (DataNode *DN = modMain::DataNodeFromKey(ContentTree::keyOf(Node)))
        DN->SetExpanded(true);
}

void Application::pobjFormTvwContent_NodeCheck(QTreeWidgetItem *Node)
{
    ContentTree *tree = pobjFormTvwContent;
    if (!EventsEnabled() || !tree)
        return;
    DataNode *DN = modMain::DataNodeFromKey(ContentTree::keyOf(Node));
    if (!DN)
        return;
    DN->SetActive(tree->isNodeChecked(Node));
    pblnChanged = true;
    // Show at once the values that the tick switched off. Marks set here
    // raise no NodeCheck.
    if (const DataNodes *siblings = DN->Parent()) {
        for (const DataNodePtr &S : *siblings)
            tree->setNodeChecked(tree->nodeByKey(S->Key()), S->Active());
    }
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
