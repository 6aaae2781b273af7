#pragma once

#include <QAccessible>
#include <QPointer>

class ContentTree;

// What the content tree's entries and header cells have in common for
// assistive technology: they belong to the tree's own interface, have no
// children and no object of their own, and take no text from a reader.
class ContentTreePartAccessible : public QAccessibleInterface
{
public:
    explicit ContentTreePartAccessible(ContentTree *tree);

    QObject *object() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    // Texts are changed in the window's own controls, not through a reader.
    void setText(QAccessible::Text type, const QString &text) override;

protected:
    QPointer<ContentTree> m_tree;
};
