// The node editor under the tree: load, edit, Ok, Cancel, New, Remove,
// arrow keys and drops onto the value box.
#include "app/content/contentcontroller.h"

#include "app/content/frmmain.h"

#include "app/content/contenttree.h"
#include "app/content/dropformats.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"
#include "core/model/datanodes.h"

#include <QPushButton>

void ContentController::nodeClicked(DataNode *Node)
{
    ContentTree *tree = m_tree;
    if (!Node || !tree)
        return;
    // Setting the box's text below raises its Change, and making the node
    // visible raises Expand: neither is the user's doing.
    EnableEvents(false);
    plngSelectedIndex[plngContentActive] = tree->indexOf(Node);
    m_loadedKey = ContentTree::keyOf(Node);
    DataNode *DN = DataNodeFromKey(ContentTree::keyOf(Node));
    tree->makeVisible(Node);
    if (DN) {
        const bool hasSiblings = DN->Parent() && DN->Parent()->Count() > 1;
        m_form->cmdNew->setEnabled(true);
        m_form->cmdRemove->setEnabled(hasSiblings);
        m_form->udnMove->setEnabled(hasSiblings);
        m_form->txtValue->setEnabled(true);
        m_form->txtValue->setText(DN->Value());
    }
    m_form->cmdOK->setEnabled(false);
    m_form->cmdCancel->setEnabled(false);
    pblnEditPending = false;
    EnableEvents(true);
    schedulePreview();
}

void ContentController::selectAndLoad(DataNode *Node)
{
    if (!Node || !m_tree)
        return;
    // Selecting opens the node's collapsed ancestors; that is no Expand of
    // the user's.
    EnableEvents(false);
    m_tree->selectNode(Node);
    EnableEvents(true);
    nodeClicked(Node);
}

void ContentController::valueChanged()
{
    if (!EventsEnabled())
        return;
    pblnEditPending = true;
    m_form->cmdOK->setEnabled(true);
    m_form->cmdCancel->setEnabled(true);
}

void ContentController::okClicked()
{
    DataNode *selected = m_tree ? m_tree->selectedNode() : nullptr;
    if (!selected)
        return;
    // The text belongs to the entry it was loaded from: should the selection
    // ever have moved without a load, the selected entry is loaded instead
    // of being overwritten.
    if (ContentTree::keyOf(selected) != m_loadedKey) {
        nodeClicked(selected);
        return;
    }
    DataNode *DN = DataNodeFromKey(ContentTree::keyOf(selected));
    if (!DN)
        return;
    // Any text is a valid value, the empty one included.
    DN->SetValue(m_form->txtValue->text());
    m_form->cmdOK->setEnabled(false);
    m_form->cmdCancel->setEnabled(false);
    pblnEditPending = false;
    Q_EMIT edited();
    Refresh();
}

void ContentController::cancelClicked()
{
    if (m_tree)
        nodeClicked(m_tree->selectedNode());
}

void ContentController::addClicked()
{
    DataNode *selected = m_tree ? m_tree->selectedNode() : nullptr;
    if (!selected)
        return;
    DataNode *DN = DataNodeFromKey(ContentTree::keyOf(selected));
    DataNodes *P = DN ? DN->Parent() : nullptr;
    if (!P)
        return;
    const QString V = DN->Value();
    // The copy gets fresh children, not copies of the original's.
    DataNode *X = P->Add(V);
    switch (X->DataNodeType()) {
    case dntCompiler: {
        DataNode *parameter = X->Childs()->Add();
        parameter->Childs()->Add(QStringLiteral("${FILE1}"));
        break;
    }
    case dntParameter:
    case dntVariable:
        X->Childs()->Add();
        break;
    default:
        break;
    }
    X->Move(DN->Index() + 1);
    Refresh();
    if (m_tree)
        selectAndLoad(m_tree->nodeByKey(X->Key()));
    Q_EMIT edited();
}

void ContentController::removeClicked()
{
    ContentTree *tree = m_tree;
    DataNode *selected = tree ? tree->selectedNode() : nullptr;
    if (!selected)
        return;
    DataNode *DN = DataNodeFromKey(ContentTree::keyOf(selected));
    if (!DN)
        return;
    // The Remove events take the node's entries out of the tree, and the
    // tree selects another node by its own rule; the index to select after
    // the rebuild follows from that node.
    DN->Delete();
    int &remembered = plngSelectedIndex[plngContentActive];
    DataNode *N = tree->selectedNode();
    if (!N)
        remembered = 1;
    else if (DataNode *previous = ContentTree::previousSibling(N))
        remembered = tree->indexOf(previous);
    else if (!ContentTree::nextSibling(N)) // with a next sibling the index stays
        remembered = ContentTree::parentNode(N) ? tree->indexOf(ContentTree::parentNode(N)) : 1;
    Q_EMIT edited();
    Refresh();
}

void ContentController::valueKeyDown(int &KeyCode, int Shift)
{
    // With Shift, Ctrl or Alt held the box handles the key itself.
    if (Shift != 0)
        return;
    const int key = KeyCode;
    if (key != Qt::Key_Down && key != Qt::Key_Up)
        return;
    // The arrows step through the tree's node order; at either end the key is
    // swallowed all the same, so the caret does not move.
    KeyCode = 0;
    ContentTree *tree = m_tree;
    DataNode *selected = tree ? tree->selectedNode() : nullptr;
    if (!selected)
        return;
    const int I = tree->indexOf(selected);
    if (key == Qt::Key_Down && I < tree->nodeCount())
        selectAndLoad(tree->nodeAt(I + 1));
    else if (key == Qt::Key_Up && I > 1)
        selectAndLoad(tree->nodeAt(I - 1));
}

namespace {

// The box takes drops only as copies: any other offer is refused by setting
// Effect to none. True when the source offers to copy.
bool offersCopy(int &Effect)
{
    if (Effect & ValueBox::EffectCopy)
        return true;
    Effect = ValueBox::EffectNone;
    return false;
}

} // namespace

// Where the mouse is and which buttons or keys are held do not matter to the
// value box: it takes the drop as a whole.
void ContentController::valueDragOver(const QMimeData *Data, int &Effect, int State)
{
    if (!offersCopy(Effect))
        return;
    if (State == ValueBox::DragEnter || State == ValueBox::DragOver) {
        const bool known = DropFormats::offersText(Data) || DropFormats::offersFileList(Data);
        Effect = known ? ValueBox::EffectCopy : ValueBox::EffectNone;
    }
}

void ContentController::valueDragDrop(const QMimeData *Data, int &Effect)
{
    if (!offersCopy(Effect))
        return;
    // The dropped text replaces the selection at the caret, wherever the
    // mouse is, and a file the selection or else the whole value; the box's
    // Change makes the edit pending as typing does.
    if (DropFormats::offersText(Data))
        m_form->txtValue->insert(DropFormats::text(Data));
    else if (DropFormats::offersFileList(Data)) {
        // A path glued onto the old value at the caret is never meant: with
        // nothing selected, the file's path replaces the whole value.
        if (!m_form->txtValue->hasSelectedText())
            m_form->txtValue->selectAll();
        m_form->txtValue->insert(DropFormats::firstFilePath(Data));
    } else
        Effect = ValueBox::EffectNone;
}
