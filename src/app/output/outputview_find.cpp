// OutputView: the find bar and stepping through the matches.

#include "app/output/outputview.h"

#include "app/output/outputfindbar.h"

#include <QLineEdit>
#include <QScrollBar>

namespace {

// Searches the output in short slices driven by a timer, so that the window stays responsive, and
// selects a match once a fitting one is known. Opening the bar or restarting sets a start point
// and a pending jump. searchSlice then advances m_search, lets resolveJump try to settle the jump,
// and writes the count and the note to the bar. A jump that cannot be settled yet stays in
// m_pendingJump for a later slice. m_current holds the match last jumped to, and slices do nothing
// while the bar is hidden.
constexpr int SearchSliceMs = 15;
// A selection longer than this is not taken as the text to find.
constexpr qsizetype MaxSeedLength = 200;

} // namespace

void OutputView::openFind()
{
    const OutputPosition start = selectionStart();
    const OutputPosition end = selectionEnd();
    // Without a selection, or with one that spans lines or is too long, the bar keeps the pattern
    // it had.
    if (start != end && start.line == end.line && end.column - start.column <= MaxSeedLength)
        m_findBar->patternEdit()->setText(m_buffer.text(start, end));
    // Searching starts at the caret when it is in sight, else at the top line.
    const qsizetype first = firstVisibleLine();
    const bool caretInSight = start.line >= first && start.line < first + fullyVisibleLines();
    m_searchOrigin = caretInSight ? start : OutputPosition{first, 0};
    // The bar has to be open before restartSearch below, because searchSlice returns at once while
    // it is hidden.
    m_findBar->open();
    placeFindBar();
    updateScrollRanges();
    restartSearch();
}

// The pending jump is dropped along with the timer, so that no later slice moves the selection
// once the bar is gone. The repaint takes away the match marks, which are painted only while the
// bar is visible.
void OutputView::closeFind()
{
    m_findBar->hide();
    m_searchTimer.stop();
    m_pendingJump = Jump::None;
    placeFindBar();
    updateScrollRanges();
    setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void OutputView::restartSearch()
{
    m_search.start(m_findBar->options());
    // With no current match, resolveJump starts from m_searchOrigin, so typing on in the pattern
    // searches from the same place again.
    m_current = OutputSearch::Match();
    m_wrapped = Jump::None;
    m_pendingJump = Jump::Next;
    m_jumpIsFirst = true;
    m_searchTimer.stop();
    // The first slice runs right away, so a short output shows its result without waiting for the
    // timer.
    searchSlice();
    viewport()->update();
}

// Takes the search up again when lines remain to be searched. A running timer is left alone, since
// starting it anew with each call would put the slice off again and again.
void OutputView::continueSearch()
{
    if (m_findBar->isVisible() && !m_search.isComplete() && !m_searchTimer.isActive())
        m_searchTimer.start();
}

void OutputView::searchSlice()
{
    if (!m_findBar->isVisible())
        return;
    const qsizetype before = m_search.count();
    const bool complete = m_search.step(SearchSliceMs);
    // This comes after the step, which may have found the match waited for, and before
    // showSearchState, which reports the current match and any wrap.
    resolveJump();
    if (m_search.count() != before)
        viewport()->update();
    showSearchState();
    // While the expression thread works, its answers call this again.
    if (!complete && !m_search.waitsForWorker())
        m_searchTimer.start();
}

void OutputView::findNext()
{
    if (!m_findBar->isVisible() || m_findBar->options().pattern.isEmpty()) {
        openFind();
        return;
    }
    m_wrapped = Jump::None;
    m_pendingJump = Jump::Next;
    // A wrap made by this jump is told in the note, while the first jump after a restart goes to
    // the top silently.
    m_jumpIsFirst = false;
    searchSlice();
}

void OutputView::findPrevious()
{
    if (!m_findBar->isVisible() || m_findBar->options().pattern.isEmpty()) {
        openFind();
        return;
    }
    m_wrapped = Jump::None;
    m_pendingJump = Jump::Previous;
    m_jumpIsFirst = false;
    searchSlice();
}

// Tries to settle the pending jump with the matches known so far. It returns true once a match is
// selected; otherwise the jump stays pending.
bool OutputView::resolveJump()
{
    if (m_pendingJump == Jump::None || m_search.options().pattern.isEmpty())
        return false;
    const bool hasCurrent = m_current.length > 0;
    const bool complete = m_search.isComplete();
    const qsizetype count = m_search.count();
    if (m_pendingJump == Jump::Next) {
        // One column further on, or the current match would be found again: from a match at column
        // 10 the search goes on at column 11.
        const OutputPosition from =
            hasCurrent ? OutputPosition{m_current.line, m_current.column + 1} : m_searchOrigin;
        const qsizetype index = m_search.indexAtOrAfter(from);
        if (index < count) {
            selectMatch(index);
        } else if (complete && count > 0) {
            m_wrapped = m_jumpIsFirst ? Jump::None : Jump::Next;
            selectMatch(0);
        } else {
            // Nothing yet: the first match to arrive is taken.
            return false;
        }
    } else {
        const OutputPosition from =
            hasCurrent ? OutputPosition{m_current.line, m_current.column} : m_searchOrigin;
        // Matches before from are all known once the search has passed it.
        if (!complete && m_search.searchedLines() <= from.line)
            return false;
        const qsizetype index = m_search.indexAtOrAfter(from) - 1;
        if (index >= 0) {
            selectMatch(index);
        } else if (count > 0) {
            m_wrapped = Jump::Previous;
            selectMatch(count - 1);
        } else {
            return false;
        }
    }
    m_pendingJump = Jump::None;
    return true;
}

void OutputView::selectMatch(qsizetype index)
{
    m_current = m_search.at(index);
    // The anchor goes to the start of the match and the caret to its end, so the match becomes the
    // selection and Copy takes it.
    m_anchor = {m_current.line, m_current.column};
    setCaret({m_current.line, m_current.column + m_current.length}, true);
    ensureCaretVisible();
    viewport()->update();
}

// The index is looked up from the position each time and counts from 0; -1 means that there is no
// current match.
qsizetype OutputView::currentMatch() const
{
    if (m_current.length == 0)
        return -1;
    const qsizetype index = m_search.indexAtOrAfter({m_current.line, m_current.column});
    return index < m_search.count() ? index : -1;
}

void OutputView::showSearchState()
{
    const OutputSearch::Options &options = m_search.options();
    const qsizetype count = m_search.count();
    QString countText;
    QString note;
    if (options.pattern.isEmpty()) {
        // Nothing to show.
    } else if (!m_search.isValid()) {
        note = m_search.errorString();
    } else if (count == 0) {
        countText = m_search.isComplete() ? tr("No matches") : tr("Searching…");
    } else {
        const qsizetype current = currentMatch();
        const QString more = m_search.isComplete() ? QString() : QStringLiteral("…");
        // While the search still runs, index 2 among 17 matches gives "3 of 17…"; the dots go once
        // it is complete.
        countText = current >= 0
                        ? tr("%1 of %2").arg(current + 1).arg(count) + more
                        : (count == 1 ? tr("1 match") : tr("%1 matches").arg(count)) + more;
        if (m_wrapped == Jump::Next)
            note = tr("Wrapped to the top");
        else if (m_wrapped == Jump::Previous)
            note = tr("Wrapped to the bottom");
    }
    // Said once for the whole search, not once a line.
    if (note.isEmpty() && m_search.isValid() && m_search.limitLine() >= 0)
        note = tr("Too complex on line %1: matches may be missing").arg(m_search.limitLine() + 1);
    m_findBar->setCount(countText);
    m_findBar->setNote(note);
}
