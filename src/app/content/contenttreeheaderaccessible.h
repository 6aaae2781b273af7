#pragma once

#include "app/content/contenttreepartaccessible.h"

#include <QAccessible>
#include <QPointer>

class ContentTree;

// A column header of the content tree for assistive technology. The tree
// hides its header, so the cell says it is invisible; it is there because
// the view numbers its rows for readers after a header row.
class ContentTreeHeaderAccessible : public ContentTreePartAccessible
{
public:
    ContentTreeHeaderAccessible(ContentTree *tree, int column);

    int column() const { return m_column; }

    bool isValid() const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    int m_column;
};
