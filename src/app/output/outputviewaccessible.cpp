/*
 * Answers the questions of assistive technology about the output view's text, caret and selection.
 * Qt reaches it through the factory, which makes one interface for a view when asked. Callers
 * speak in int offsets over the whole text, while the view works in line and column; positionOf
 * and offsetOf translate between the two through the offsets kept by OutputAccessibility. The
 * queries for text at, before and after an offset all rest on spanAt, and changes to caret or
 * selection go through the view's own setCaret. Asking for the text interface reports a reader to
 * OutputAccessibility, and destruction takes that back.
 */
#include "app/output/outputviewaccessible.h"

#include "app/output/outputaccessibility.h"
#include "app/output/outputview.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

namespace {

// Qt passes the class name as a string, so the cast rests on that name alone. Returning nullptr
// lets Qt go on to other factories.
QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("OutputView") && object && object->isWidgetType())
        return new OutputViewAccessible(static_cast<OutputView *>(object));
    return nullptr;
}

// Characters use the default: a grapheme keeps a letter and its combining marks together. Line,
// paragraph and whole-text spans are settled in spanAt before it gets here.
QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

} // namespace

OutputViewAccessible::OutputViewAccessible(OutputView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
    , m_accessibility(view->m_accessibility)
{}

OutputViewAccessible::~OutputViewAccessible()
{
    // The view may be destroyed first, and its OutputAccessibility with it; the pointer is then
    // null and there is nobody left to tell.
    if (m_accessibility)
        m_accessibility->noteTextRead(false);
}

void OutputViewAccessible::installFactory()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(createInterface);
        installed = true;
    }
}

OutputView *OutputViewAccessible::view() const
{
    return static_cast<OutputView *>(widget());
}

OutputAccessibility &OutputViewAccessible::accessibility() const
{
    // Not checked for null, so the queries that come through here need a living view.
    return *m_accessibility;
}

OutputPosition OutputViewAccessible::positionOf(int offset) const
{
    return accessibility().offsets().positionOf(offset);
}

int OutputViewAccessible::offsetOf(OutputPosition position) const
{
    // Offsets are counted in 64 bits but Qt's interface takes int, so a position beyond 2147483647
    // is reported as that number and does not map back to itself.
    return int(qMin<qint64>(accessibility().offsets().offsetOf(view()->clamped(position)),
                            std::numeric_limits<int>::max()));
}

void *OutputViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        // Only a reader asks for the text; Qt's own events merely make us.
        if (m_accessibility)
            m_accessibility->noteTextRead(true);
        // The cast matters: with two base classes the text interface lies at another address than
        // this, and a void pointer would not be adjusted later.
        return static_cast<QAccessibleTextInterface *>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State OutputViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

QString OutputViewAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name && view()->accessibleName().isEmpty())
        return OutputView::tr("Output");
    return QAccessibleWidget::text(type);
}

void OutputViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // The view has a single selection, so index 0 is the only one; any other gives the empty range
    // 0 to 0.
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    *startOffset = offsetOf(view()->selectionStart());
    *endOffset = offsetOf(view()->selectionEnd());
}

int OutputViewAccessible::selectionCount() const
{
    return view()->hasSelection() ? 1 : 0;
}

void OutputViewAccessible::addSelection(int startOffset, int endOffset)
{
    // With one selection to hold, adding a selection replaces the present one.
    setSelection(0, startOffset, endOffset);
}

void OutputViewAccessible::removeSelection(int selectionIndex)
{
    // The caret stays where it is and the anchor joins it.
    if (selectionIndex == 0)
        view()->setCaret(view()->clamped(view()->m_caret), false);
}

void OutputViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The anchor goes in before setCaret, which announces the change. The end offset takes the
    // caret, so a start greater than the end makes a backward selection.
    view()->m_anchor = positionOf(startOffset);
    view()->setCaret(positionOf(endOffset), true);
    view()->ensureCaretVisible();
}

int OutputViewAccessible::cursorPosition() const
{
    return offsetOf(view()->m_caret);
}

void OutputViewAccessible::setCursorPosition(int position)
{
    view()->setCaret(positionOf(position), false);
    view()->ensureCaretVisible();
}

QString OutputViewAccessible::text(int startOffset, int endOffset) const
{
    if (endOffset <= startOffset)
        return QString();
    QString text = view()->buffer().text(positionOf(startOffset), positionOf(endOffset));
    // A stored "\r\n" is one character here, as it is counted.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

bool OutputViewAccessible::spanAt(int offset, QAccessible::TextBoundaryType type, int *start,
                                  int *end) const
{
    const int count = characterCount();
    // An offset equal to the count is let through, as the caret can stand there.
    if (offset < 0 || offset > count)
        return false;
    if (type == QAccessible::NoBoundary) {
        *start = 0;
        *end = count;
        return true;
    }
    const OutputPosition at = positionOf(offset);
    // The offset of the line's first character: 7 - 1 = 6 for the "f" in the example. Columns
    // found in the line are added to it to become offsets again.
    const int lineStart = offset - int(at.column);
    const OutputBuffer &buffer = view()->buffer();
    const QString line = buffer.lineText(at.line);
    const bool lastLine = at.line == buffer.lineCount() - 1;
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        // A line with its line break, as a reader steps from line to line.
        *start = lineStart;
        *end = lineStart + int(line.size()) + (lastLine ? 0 : 1);
        return true;
    }
    // In the example offset 5 gives 5 to 6, the line break. Offset 8 gives the empty span 8 to 8,
    // which is a result for words and sentences but not for a character.
    if (at.column >= line.size()) {
        // The line break (or the end), a span of its own.
        *start = offset;
        *end = offset + (lastLine ? 0 : 1);
        return !lastLine || type != QAccessible::CharBoundary;
    }
    QTextBoundaryFinder finder(finderType(type), line);
    finder.setPosition(int(at.column));
    // Inside a span, step back to where it begins; exactly on a boundary, the span begins right
    // here. Only this line is searched, so a sentence does not reach over a line break.
    const qsizetype from =
        finder.isAtBoundary() ? at.column : qMax<qsizetype>(0, finder.toPreviousBoundary());
    // toPreviousBoundary may have moved the finder, so it is put back to search forward from the
    // offset asked for.
    finder.setPosition(int(at.column));
    qsizetype to = finder.toNextBoundary();
    if (to < 0)
        to = line.size();
    *start = lineStart + int(from);
    *end = lineStart + int(to);
    return true;
}

QString OutputViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    if (!spanAt(offset, boundaryType, startOffset, endOffset))
        return QString();
    return text(*startOffset, *endOffset);
}

QString OutputViewAccessible::textBeforeOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    int start = 0;
    int end = 0;
    if (!spanAt(offset, boundaryType, &start, &end) || start <= 0)
        return QString();
    // The character just before this span belongs to the previous one. For words in "ab cd",
    // offset 4 has the span 3 to 5, so offset 2 is looked up and gives the blank, 2 to 3.
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString OutputViewAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    int start = 0;
    int end = 0;
    if (!spanAt(offset, boundaryType, &start, &end))
        return QString();
    int nextStart = 0;
    int nextEnd = 0;
    // At the end the span found again is the same one: there is none after it.
    if (!spanAt(end, boundaryType, &nextStart, &nextEnd) || nextStart < end)
        return QString();
    // Spans are half open, so the end of this one is the first offset of the next.
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int OutputViewAccessible::characterCount() const
{
    return int(
        qMin<qint64>(accessibility().offsets().characterCount(), std::numeric_limits<int>::max()));
}

QRect OutputViewAccessible::characterRect(int offset) const
{
    OutputView *v = view();
    const OutputPosition at = positionOf(offset);
    const int height = v->m_layouts.lineHeight();
    const int y = int(at.line - v->firstVisibleLine()) * height;
    const qreal left = v->textLeft() - v->horizontalScrollBar()->value();
    const qreal x = left + v->xOfPosition(at);
    const qreal next = at.column < v->lineLength(at.line)
                           ? left + v->xOfPosition({at.line, at.column + 1})
                           : x + v->m_layouts.cellWidth();
    // The width is the distance to the next column, or one cell at the line's end. It is at least
    // 1, so a combining mark that takes no room still gets a rectangle.
    const int width = qMax(1, qRound(next - x));
    const QPoint topLeft = v->viewport()->mapToGlobal(QPoint(qRound(x), y));
    return QRect(topLeft, QSize(width, height));
}

int OutputViewAccessible::offsetAtPoint(const QPoint &point) const
{
    OutputView *v = view();
    const QPoint local = v->viewport()->mapFromGlobal(point);
    // Checked first because positionAt also finds a line for points outside the viewport.
    if (!v->viewport()->rect().contains(local))
        return -1;
    return offsetOf(v->positionAt(local));
}

void OutputViewAccessible::scrollToSubstring(int startIndex, int)
{
    OutputView *v = view();
    const OutputPosition at = positionOf(startIndex);
    QScrollBar *vertical = v->verticalScrollBar();
    const int visible = v->fullyVisibleLines();
    if (at.line < vertical->value() || at.line >= vertical->value() + visible)
        vertical->setValue(int(qMax<qsizetype>(0, at.line - visible / 2)));
}

QString OutputViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // No attributes are told; the whole line is one run of them.
    int start = 0;
    int end = 0;
    if (!spanAt(offset, QAccessible::LineBoundary, &start, &end)) {
        *startOffset = *endOffset = offset;
        return QString();
    }
    *startOffset = start;
    *endOffset = end;
    return QString();
}
