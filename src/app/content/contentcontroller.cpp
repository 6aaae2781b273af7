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
        nodes.rows[n].key = NodeKey::BuildNodeKey(p.i, p.j, p.k);
    }
}

} // namespace

ContentController::ContentController(frmMain *form, DataNodes *compilers, DataNodes *variables,
                                     ContextSource context)
    : m_form(form)
    , m_tree(form->tvwContent)
    , m_cover(form->tvwContentFake)
    , m_compilers(compilers)
    , m_variables(variables)
    , m_context(std::move(context))
{
    subscribeRoots();
}

ContentController::~ContentController()
{
    // Roots that outlive this object raise no event into it any more.
    if (m_compilers)
        m_compilers->Unsubscribe(m_compilersSubscription);
    if (m_variables)
        m_variables->Unsubscribe(m_variablesSubscription);
}

void ContentController::subscribeRoots()
{
    // The Compilers root has a Move event as well; the rebuild that follows
    // every move shows the new order, so it needs no handler here.
    DataNodesEvents compilers;
    compilers.Add = [this](DataNode *DN) { rootAdded(m_compilers, DN); };
    compilers.Remove = [this](DataNode *DN) { rootRemoved(m_compilers, DN); };
    m_compilersSubscription = m_compilers->Subscribe(std::move(compilers));
    DataNodesEvents variables;
    variables.Add = [this](DataNode *DN) { rootAdded(m_variables, DN); };
    variables.Remove = [this](DataNode *DN) { rootRemoved(m_variables, DN); };
    m_variablesSubscription = m_variables->Subscribe(std::move(variables));
}

void ContentController::releaseRoots()
{
    // Their disposal has emptied the tree through the Remove events.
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
    m_cover->setVisible(false);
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
    m_cover->setVisible(false);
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
    ContentTree *cover = m_cover;
    if (!tree || !cover)
        return;
    EnableEvents(false);
    Q_EMIT refreshing();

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
        nodeClicked(tree->selectedNode());
    }

    tree->raise();
    cover->setVisible(true);
    EnableEvents(true);
    schedulePreview();
}

void ContentController::NodeMove(bool Down)
{
    ContentTree *tree = m_tree;
    QTreeWidgetItem *selected = tree ? tree->selectedNode() : nullptr;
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

void ContentController::rootAdded(DataNodes *root, DataNode *DN)
{
    if (root == shownRoot())
        addTreeNodeFor(DN);
}

void ContentController::rootRemoved(DataNodes *root, DataNode *DN)
{
    if (root == shownRoot())
        removeTreeNodeFor(DN);
}

void ContentController::addTreeNodeFor(DataNode *DN)
{
    ContentTree *tree = m_tree;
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

void ContentController::removeTreeNodeFor(DataNode *DN)
{
    // The model announces a removal before the node leaves its collection,
    // so its key is still the one it is shown under.
    if (m_tree && DN)
        m_tree->removeNode(DN->Key());
}

void ContentController::nodeCollapsed(QTreeWidgetItem *Node)
{
    if (!EventsEnabled())
        return;
    if (DataNode *DN = DataNodeFromKey(ContentTree::keyOf(Node)))
        DN->SetExpanded(false);
}

void ContentController::nodeExpanded(QTreeWidgetItem *Node)
{
    if (!EventsEnabled())
        return;
    if (DataNode *DN = DataNodeFromKey(ContentTree::keyOf(Node)))
        DN->SetExpanded(true);
}

void ContentController::nodeChecked(QTreeWidgetItem *Node)
{
    ContentTree *tree = m_tree;
    if (!EventsEnabled() || !tree)
        return;
    DataNode *DN = DataNodeFromKey(ContentTree::keyOf(Node));
    if (!DN)
        return;
    DN->SetActive(tree->isNodeChecked(Node));
    Q_EMIT edited();
    // Show at once the values that the tick switched off. Marks set here
    // raise no NodeCheck.
    if (const DataNodes *siblings = DN->Parent()) {
        for (const DataNodePtr &S : *siblings)
            tree->setNodeChecked(tree->nodeByKey(S->Key()), S->Active());
    }
    schedulePreview();
}
