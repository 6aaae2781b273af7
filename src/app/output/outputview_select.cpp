// OutputView: positions in the text, caret movement and the selection.

#include "app/output/outputview.h"

#include "app/output/outputaccessibility.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>

#include <algorithm>

namespace {

// A run of one class is the unit that wordStep steps over and selectWordAt selects: "foo->bar"
// holds the runs "foo", "->" and "bar".
enum class CharClass { Word, Space, Other };

CharClass classOf(QChar c)
{
    // Marks count as word characters so that a combining accent stays with its letter. Half of a
    // surrogate pair is no letter to QChar, so both halves fall to Other and stay in one run.
    if (c.isLetterOrNumber() || c.isMark() || c == u'_')
        return CharClass::Word;
    if (c.isSpace())
        return CharClass::Space;
    return CharClass::Other;
}

} // namespace

qsizetype OutputView::lineLength(qsizetype line) const
{
    return m_buffer.lineLength(line);
}

OutputPosition OutputView::clamped(OutputPosition position) const
{
    const qsizetype line = std::clamp<qsizetype>(0, position.line, m_buffer.lineCount() - 1);
    // On a line of 5 characters, column 12 becomes 5 and column -3 becomes 0. A column equal to
    // the length is valid: the caret then stands after the last character.
    if (position.column <= 0)
        return {line, 0};
    return {line, qMin(position.column, lineLength(line))};
}

qsizetype OutputView::columnAtX(qsizetype line, qreal x)
{
    // Dividing by the cell width only estimates the column, to pick the laid-out stretch of the
    // line: x 100 with cells 8 wide asks for column 12. The exact column then comes from that
    // layout, counted from firstColumn.
    const auto nearColumn = qsizetype(qMax<qreal>(0, x) / m_layouts.cellWidth());
    const OutputLineLayouts::Line &laid = m_layouts.line(line, nearColumn);
    // xToCursor picks the nearest gap between characters, so a point on the right half of a
    // character gives the column after it.
    const int local = laid.layout.lineAt(0).xToCursor(x - laid.x);
    return laid.firstColumn + local;
}

qreal OutputView::xOfPosition(OutputPosition position)
{
    const OutputLineLayouts::Line &laid = m_layouts.line(position.line, position.column);
    const auto local =
        std::clamp<qsizetype>(0, position.column - laid.firstColumn, laid.layout.text().size());
    return laid.x + laid.layout.lineAt(0).cursorToX(int(local));
}

OutputPosition OutputView::positionAt(const QPoint &viewportPos)
{
    // With a line height of 16, y from 0 to 15 is row 0 and y from -16 to -1 is row -1; plain
    // integer division would make both row 0.
    const int height = m_layouts.lineHeight();
    // Rounded down also above the top, so that a drag there reaches the line before.
    const int row = viewportPos.y() >= 0 ? viewportPos.y() / height
                                         : -((-viewportPos.y() + height - 1) / height);
    const qsizetype line =
        std::clamp<qsizetype>(0, firstVisibleLine() + row, m_buffer.lineCount() - 1);
    return {line, columnAtX(line, contentX(viewportPos.x()))};
}

// Forward goes over the rest of the run at the caret and the blanks after it; backward goes over
// the blanks first, then one run. In "foo  bar", column 0 goes forward to 5, and column 5 goes
// back to 0.
OutputPosition OutputView::wordStep(OutputPosition from, bool forward) const
{
    const QString text = m_buffer.lineText(from.line);
    qsizetype column = from.column;
    if (forward) {
        // Crossing a line end is a step of its own: it stops at column 0 of the next line, even if
        // that line begins with blanks.
        if (column >= text.size())
            return from.line + 1 < m_buffer.lineCount() ? OutputPosition{from.line + 1, 0} : from;
        const CharClass start = classOf(text[column]);
        while (column < text.size() && classOf(text[column]) == start)
            ++column;
        while (column < text.size() && classOf(text[column]) == CharClass::Space)
            ++column;
        return {from.line, column};
    }
    if (column == 0)
        return from.line > 0 ? OutputPosition{from.line - 1, lineLength(from.line - 1)} : from;
    while (column > 0 && classOf(text[column - 1]) == CharClass::Space)
        --column;
    if (column > 0) {
        const CharClass end = classOf(text[column - 1]);
        while (column > 0 && classOf(text[column - 1]) == end)
            --column;
    }
    return {from.line, column};
}

// Works out where a motion leads without moving the caret; the one thing it changes is m_desiredX.
// The column of from must not exceed its line's length, since the backward motions read the
// character before it unchecked.
OutputPosition OutputView::moved(OutputPosition from, Motion motion)
{
    const qsizetype lastLine = m_buffer.lineCount() - 1;
    const int page = fullyVisibleLines();
    auto vertically = [&](qsizetype line) -> OutputPosition {
        line = std::clamp<qsizetype>(0, line, lastLine);
        // The first vertical motion stores the x it starts from and the following ones reuse it,
        // so passing through a short line does not lose the column. Negative means not set, as 0
        // is a real x.
        if (m_desiredX < 0)
            m_desiredX = xOfPosition(from);
        return {line, columnAtX(line, m_desiredX)};
    };
    // Must come before the switch: a sideways motion forgets the stored x, so that the next
    // vertical one measures from the new column.
    if (motion != Motion::NextLine && motion != Motion::PreviousLine &&
        motion != Motion::NextPage && motion != Motion::PreviousPage)
        m_desiredX = -1;

    switch (motion) {
    case Motion::NextChar: {
        const QString text = m_buffer.lineText(from.line);
        if (from.column >= text.size())
            return from.line < lastLine ? OutputPosition{from.line + 1, 0} : from;
        // A surrogate pair is stepped over whole, or the caret would land inside one character. A
        // high surrogate that ends the line counts as one.
        const bool pair = text[from.column].isHighSurrogate() && from.column + 1 < text.size();
        return {from.line, from.column + (pair ? 2 : 1)};
    }
    case Motion::PreviousChar: {
        if (from.column == 0)
            return from.line > 0 ? OutputPosition{from.line - 1, lineLength(from.line - 1)} : from;
        const QString text = m_buffer.lineText(from.line);
        const bool pair = from.column >= 2 && text[from.column - 1].isLowSurrogate();
        return {from.line, from.column - (pair ? 2 : 1)};
    }
    case Motion::NextWord:
        return wordStep(from, true);
    case Motion::PreviousWord:
        return wordStep(from, false);
    case Motion::NextLine:
        return vertically(from.line + 1);
    case Motion::PreviousLine:
        return vertically(from.line - 1);
    case Motion::NextPage:
        return vertically(from.line + page);
    case Motion::PreviousPage:
        return vertically(from.line - page);
    case Motion::StartOfLine:
        return {from.line, 0};
    case Motion::EndOfLine:
        return {from.line, lineLength(from.line)};
    case Motion::StartOfDocument:
        return {0, 0};
    case Motion::EndOfDocument:
        return m_buffer.endPosition();
    }
    return from;
}

void OutputView::selectWordAt(OutputPosition position)
{
    const QString text = m_buffer.lineText(position.line);
    if (text.isEmpty()) {
        setCaret({position.line, 0}, false);
        return;
    }
    // A click past the end of the line picks the last character's word.
    const qsizetype at = qMin(position.column, text.size() - 1);
    // The class may also be Space or Other, so a position on blanks selects the whole run of
    // blanks.
    const CharClass kind = classOf(text[at]);
    qsizetype start = at;
    qsizetype end = at + 1;
    while (start > 0 && classOf(text[start - 1]) == kind)
        --start;
    while (end < text.size() && classOf(text[end]) == kind)
        ++end;
    // The anchor is set first because setCaret, told to keep it, announces the change at once.
    m_anchor = {position.line, start};
    setCaret({position.line, end}, true);
}

// Without keepAnchor the anchor joins the caret, which empties the selection. Scrolling is left to
// the caller, and m_desiredX is not touched.
void OutputView::setCaret(OutputPosition position, bool keepAnchor)
{
    m_caret = position;
    if (!keepAnchor)
        m_anchor = position;
    viewport()->update();
    m_accessibility->noteCaretMoved();
}

void OutputView::showLine(qsizetype line)
{
    if (line < 0 || line >= lineCount())
        return;
    // The line is selected backwards, anchor at its end and caret at column 0, so that
    // ensureCaretVisible brings the start of a long line into view.
    m_anchor = {line, lineLength(line)};
    setCaret({line, 0}, true);
    ensureCaretVisible();
}

OutputPosition OutputView::selectionStart() const
{
    // Anchor and caret may lie in either order, so the start is whichever comes first in the text.
    return qMin(clamped(m_anchor), clamped(m_caret));
}

OutputPosition OutputView::selectionEnd() const
{
    return qMax(clamped(m_anchor), clamped(m_caret));
}

bool OutputView::hasSelection() const
{
    return selectionStart() != selectionEnd();
}

QString OutputView::selectedText() const
{
    return m_buffer.text(selectionStart(), selectionEnd());
}

void OutputView::selectAll()
{
    m_anchor = {0, 0};
    setCaret(m_buffer.endPosition(), true);
}

void OutputView::copy()
{
    if (!hasSelection())
        return;
    // A CRLF shows as one line end: the clipboard gets "\n" for it.
    QString text = selectedText();
    if (text.contains(u'\r'))
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QGuiApplication::clipboard()->setText(text);
}
