// The node editor under the tree: load, edit, Ok, Cancel, New, Remove,
// arrow keys and drops onto the value box.
#include "application.h"

#include "contenttree.h"
#include "datanodes.h"
#include "valuebox.h"

void Application::pobjFormTvwContent_NodeClick(QTreeWidgetItem *Node)
{
    Q_UNUSED(Node);
}

void Application::pobjFormCmdAdd_Click()
{
}

void Application::pobjFormCmdCancel_Click()
{
}

void Application::pobjFormCmdOk_Click()
{
}

void Application::pobjFormCmdRemove_Click()
{
}

void Application::pobjFormTxtValue_Change()
{
}

// KeyCode is passed by reference; the body leaves it alone, so the caller goes on with the key it
// passed in.
void Application::pobjFormTxtValue_KeyDown(int &KeyCode, int Shift)
{
    Q_UNUSED(KeyCode);
    Q_UNUSED(Shift);
}

// Effect is a reference as well and is not written, so after the drop the caller still holds its
// own value.
void Application::pobjFormTxtValue_OLEDragDrop(const QMimeData *Data, int &Effect, int Button,
                                               int Shift, int X, int Y)
{
    Q_UNUSED(Data);
    Q_UNUSED(Effect);
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
}

// As with the drop, Effect keeps the caller's value, whatever State says.
void Application::pobjFormTxtValue_OLEDragOver(const QMimeData *Data, int &Effect, int Button,
                                               int Shift, int X, int Y, int State)
{
    Q_UNUSED(Data);
    Q_UNUSED(Effect);
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    Q_UNUSED(State);
}
