#pragma once

#include "core/run/outputbuffer.h"

#include <QAccessibleWidget>
#include <QPointer>

class OutputAccessibility;
class OutputView;

// The output view as assistive technology sees it: read-only multi-line
// text whose characters are the shown text with one "\n" between lines.
// Every call works on the lines it needs, never on a copy of the whole
// output (but text(0, characterCount()), which asks for it).
class OutputViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit OutputViewAccessible(OutputView *view);
    ~OutputViewAccessible() override;

    // Registers the factory that gives every OutputView this interface; later
    // calls do nothing.
    static void installFactory();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    OutputView *view() const;
    OutputAccessibility &accessibility() const;
    OutputPosition positionOf(int offset) const;
    int offsetOf(OutputPosition position) const;
    // The span of the given kind around offset, as offsets; false past the end.
    bool spanAt(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const;

    // Gone before the interface when the view is destroyed.
    QPointer<OutputAccessibility> m_accessibility;
};
