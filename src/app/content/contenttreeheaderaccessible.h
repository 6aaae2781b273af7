#pragma once

#include <QAccessible>
#include <QPointer>

class ContentTree;

// A column header of the content tree for assistive technology. The tree
// hides its header, so the cell says it is invisible; it is there because
// the view numbers its rows for readers after a header row.
class ContentTreeHeaderAccessible : public QAccessibleInterface
{
public:
    ContentTreeHeaderAccessible(ContentTree *tree, int column);

    int column() const { return m_column; }

    bool isValid() const override;
    QObject *object() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    QPointer<ContentTree> m_tree;
    int m_column;
};
