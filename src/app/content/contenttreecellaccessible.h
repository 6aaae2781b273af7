#pragma once

#include "app/content/contenttreepartaccessible.h"

#include <QAccessible>
#include <QPersistentModelIndex>
#include <QPointer>

class ContentTree;

// One entry of the content tree as assistive technology sees it: a tree
// item named by its text whose state tells its check box (checkable, and
// checked per its mark), its selection and its branch. Its toggle action
// ticks the entry as a click on the box does, and its focus action selects
// it as the arrow keys do.
class ContentTreeCellAccessible : public ContentTreePartAccessible,
                                  public QAccessibleTableCellInterface,
                                  public QAccessibleActionInterface
{
public:
    ContentTreeCellAccessible(ContentTree *tree, const QModelIndex &index);

    QModelIndex index() const { return m_index; }
    // Whether the mark differs from the one last told (or none was told
    // yet); remembers the mark as told.
    bool takeCheckChange();

    bool isValid() const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface *table() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    bool hasCheckBox() const;
    bool isChecked() const;
    bool canTick() const;
    void tick();
    void makeCurrent();

    QPersistentModelIndex m_index;
    int m_toldChecked = -1; // -1: not told yet
};
