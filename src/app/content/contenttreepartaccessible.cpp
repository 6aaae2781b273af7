/*
 * Answers the structural queries of a leaf in the accessibility hierarchy with constants; only the
 * step up to the tree is looked up on demand.
 */
#include "app/content/contenttreepartaccessible.h"

#include "app/content/contenttree.h"

ContentTreePartAccessible::ContentTreePartAccessible(ContentTree *tree)
    : m_tree(tree)
{}

QObject *ContentTreePartAccessible::object() const
{
    return nullptr;
}

QAccessibleInterface *ContentTreePartAccessible::parent() const
{
    // The guarded pointer turns null when the tree is destroyed, so a late query gets no parent
    // instead of a dangling one.
    return m_tree ? QAccessible::queryAccessibleInterface(m_tree.data()) : nullptr;
}

QAccessibleInterface *ContentTreePartAccessible::child(int) const
{
    return nullptr;
}

int ContentTreePartAccessible::childCount() const
{
    return 0;
}

int ContentTreePartAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *ContentTreePartAccessible::childAt(int, int) const
{
    return nullptr;
}

void ContentTreePartAccessible::setText(QAccessible::Text, const QString &)
{}
