// The tree's context menu.
#include "app/content/contentcontroller.h"

#include "app/content/contenttree.h"
#include "core/model/datanodes.h"
#include "core/run/substitution.h"

#include <QAction>
#include <QMenu>

void ContentController::nodeMenu(DataNode *Node, const QPoint &GlobalPos)
{
    if (!m_tree || !Node || !m_variables || plngContentActive != ContentVariables ||
        Node->DataNodeType() != dntVariable)
        return;
    auto *menu = new QMenu(m_tree);
    menu->setObjectName(QStringLiteral("mnuVariable"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *everyValue = menu->addAction(tr("Run for every value"));
    everyValue->setObjectName(QStringLiteral("mnuRunForEveryValue"));
    // Ticking a value of a variable that no reference reaches (one switched
    // off, or one after an active variable of the same name) changes no
    // command line: every pass would be the same run.
    everyValue->setEnabled(Substitution::ActiveVariableNamed(m_variables, Node->Value()) == Node);
    const QString name = Node->Value();
    connect(everyValue, &QAction::triggered, this, [this, name] { Q_EMIT runForEveryValue(name); });
    menu->popup(GlobalPos);
}
