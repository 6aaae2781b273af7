// The content tree view: rebuild, model events and moving nodes.
#include "application.h"

#include "contenttree.h"
#include "datanodes.h"

void Application::Refresh()
{
    setCaptionFromTitle();
}

// Both arrow handlers end here and differ only in the argument: the down arrow passes true, the up
// arrow false.
void Application::NodeMove(bool Down)
{
    Q_UNUSED(Down);
}

void Application::pobjCompilers_Add(DataNode *DN)
{
    Q_UNUSED(DN);
}

void Application::pobjCompilers_Move(DataNode *DN)
{
    // The rebuild that follows every move shows the new order.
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

void Application::addTreeNodeFor(DataNode *DN)
{
    Q_UNUSED(DN);
}

void Application::removeTreeNodeFor(DataNode *DN)
{
    Q_UNUSED(DN);
}

void Application::pobjFormTabContent_Click()
{
}

void Application::pobjFormTvwContent_Collapse(QTreeWidgetItem *Node)
{
    Q_UNUSED(Node);
}

void Application::pobjFormTvwContent_Expand(QTreeWidgetItem *Node)
{
    Q_UNUSED(Node);
}

void Application::pobjFormTvwContent_NodeCheck(QTreeWidgetItem *Node)
{
    Q_UNUSED(Node);
}

void Application::pobjFormUdnMove_DownClick()
{
    NodeMove(true);
}

void Application::pobjFormUdnMove_UpClick()
{
    NodeMove(false);
}
