// The node editor under the tree: load, edit, Ok, Cancel, New, Remove,
// arrow keys and drops onto the value box.
#include "app/shell/application.h"

#include "app/content/contenttree.h"
#include "app/content/dropformats.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"

#include <QPushButton>

void Application::pobjFormTvwContent_NodeClick(DataNode *Node)
{
    ContentTree *tree = pobjFormTvwContent;
    if (!Node || !tree)
        return;
    // Setting the box's text below raises its Change, and making the node
    // visible raises Expand: neither is the user's doing.
    EnableEvents(false);
    plngSelectedIndex[plngContentActive] = tree->indexOf(Node);
    m_loadedKey = ContentTree::keyOf(Node);
    DataNode *DN = modMain::DataNodeFromKey(ContentTree::keyOf(Node));
    tree->makeVisible(Node);
    if (DN) {
        const bool hasSiblings = DN->Parent() && DN->Parent()->Count() > 1;
        pobjFormCmdAdd->setEnabled(true);
        pobjFormCmdRemove->setEnabled(hasSiblings);
        pobjFormUdnMove->setEnabled(hasSiblings);
        pobjFormTxtValue->setEnabled(true);
        pobjFormTxtValue->setText(DN->Value());
    }
    pobjFormCmdOk->setEnabled(false);
    pobjFormCmdCancel->setEnabled(false);
    pblnEditPending = false;
    EnableEvents(true);
    schedulePreview();
}

void Application::selectAndLoad(DataNode *Node)
{
    if (!Node || !pobjFormTvwContent)
        return;
    // Selecting opens the node's collapsed ancestors; that is no Expand of
    // the user's.
    EnableEvents(false);
    pobjFormTvwContent->selectNode(Node);
    EnableEvents(true);
    pobjFormTvwContent_NodeClick(Node);
}

void Application::pobjFormTxtValue_Change()
{
    if (!EventsEnabled())
        return;
    pblnEditPending = true;
    pobjFormCmdOk->setEnabled(true);
    pobjFormCmdCancel->setEnabled(true);
}

void Application::pobjFormCmdOk_Click()
{
    DataNode *selected = pobjFormTvwContent ? pobjFormTvwContent->selectedNode() : nullptr;
    if (!selected)
        return;
    // The text belongs to the entry it was loaded from: should the selection
    // ever have moved without a load, the selected entry is loaded instead
    // of being overwritten.
    if (ContentTree::keyOf(selected) != m_loadedKey) {
        pobjFormTvwContent_NodeClick(selected);
        return;
    }
    DataNode *DN = modMain::DataNodeFromKey(ContentTree::keyOf(selected));
    if (!DN)
        return;
    // Any text is a valid value, the empty one included.
    DN->SetValue(pobjFormTxtValue->text());
    pobjFormCmdOk->setEnabled(false);
    pobjFormCmdCancel->setEnabled(false);
    pblnEditPending = false;
    pblnChanged = true;
    Refresh();
}

void Application::pobjFormCmdCancel_Click()
{
    if (pobjFormTvwContent)
        pobjFormTvwContent_NodeClick(pobjFormTvwContent->selectedNode());
}

void Application::pobjFormCmdAdd_Click()
{
    DataNode *selected = pobjFormTvwContent ? pobjFormTvwContent->selectedNode() : nullptr;
    if (!selected)
        return;
    DataNode *DN = modMain::DataNodeFromKey(ContentTree::keyOf(selected));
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
    if (pobjFormTvwContent)
        selectAndLoad(pobjFormTvwContent->nodeByKey(X->Key()));
    pblnChanged = true;
}

void Application::pobjFormCmdRemove_Click()
{
    ContentTree *tree = pobjFormTvwContent;
    DataNode *selected = tree ? tree->selectedNode() : nullptr;
    if (!selected)
        return;
    DataNode *DN = modMain::DataNodeFromKey(ContentTree::keyOf(selected));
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
    pblnChanged = true;
    Refresh();
}

void Application::pobjFormTxtValue_KeyDown(int &KeyCode, int Shift)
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
    ContentTree *tree = pobjFormTvwContent;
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
void Application::pobjFormTxtValue_OLEDragOver(const QMimeData *Data, int &Effect, int /*Button*/,
                                               int /*Shift*/, int /*X*/, int /*Y*/, int State)
{
    if (!offersCopy(Effect))
        return;
    if (State == ValueBox::DragEnter || State == ValueBox::DragOver) {
        const bool known = DropFormats::offersText(Data) || DropFormats::offersFileList(Data);
        Effect = known ? ValueBox::EffectCopy : ValueBox::EffectNone;
    }
}

void Application::pobjFormTxtValue_OLEDragDrop(const QMimeData *Data, int &Effect, int /*Button*/,
                                               int /*Shift*/, int /*X*/, int /*Y*/)
{
    if (!offersCopy(Effect))
        return;
    // The dropped text replaces the selection at the caret, wherever the
    // mouse is, and a file the selection or else the whole value; the box's
    // Change makes the edit pending as typing does.
    if (DropFormats::offersText(Data))
        pobjFormTxtValue->insert(DropFormats::text(Data));
    else if (DropFormats::offersFileList(Data)) {
        // A path glued onto the old value at the caret is never meant: with
        // nothing selected, the file's path replaces the whole value.
        if (!pobjFormTxtValue->hasSelectedText())
            pobjFormTxtValue->selectAll();
        pobjFormTxtValue->insert(DropFormats::firstFilePath(Data));
    } else
        Effect = ValueBox::EffectNone;
}
