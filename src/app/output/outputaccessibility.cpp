#include "app/output/outputaccessibility.h"

#include "app/output/outputview.h"
#include "app/output/outputviewaccessible.h"

#include <QAccessible>

#include <limits>

namespace {

// Readers count in int; a text longer than that is told as ending there.
int readerOffset(qint64 offset)
{
    return int(qMin<qint64>(offset, std::numeric_limits<int>::max()));
}

} // namespace

OutputAccessibility::OutputAccessibility(OutputView *view)
    : QObject(view)
    , m_view(view)
    , m_offsets(view->buffer())
{
    OutputViewAccessible::installFactory();
    m_announceTimer.setSingleShot(true);
    m_announceTimer.setInterval(AnnounceIntervalMs);
    connect(&m_announceTimer, &QTimer::timeout, this, &OutputAccessibility::announce);
    connect(view, &OutputView::aboutToClear, this, &OutputAccessibility::reset);
}

void OutputAccessibility::reset()
{
    m_announceTimer.stop();
    m_offsets.reset();
    m_announced = OutputPosition();
    m_hadSelection = false;
}

bool OutputAccessibility::isWatched() const
{
    return m_textRead || QAccessible::isActive();
}

void OutputAccessibility::noteCaretMoved()
{
    if (!isWatched())
        return;
    const OutputPosition start = m_view->selectionStart();
    const OutputPosition end = m_view->selectionEnd();
    const bool selection = start != end;
    if (selection || m_hadSelection) {
        QAccessibleTextSelectionEvent event(
            m_view, selection ? readerOffset(m_offsets.offsetOf(start)) : -1,
            selection ? readerOffset(m_offsets.offsetOf(end)) : -1);
        event.setCursorPosition(readerOffset(m_offsets.offsetOf(m_view->clamped(m_view->m_caret))));
        QAccessible::updateAccessibility(&event);
    }
    m_hadSelection = selection;
    QAccessibleTextCursorEvent event(
        m_view, readerOffset(m_offsets.offsetOf(m_view->clamped(m_view->m_caret))));
    QAccessible::updateAccessibility(&event);
}

void OutputAccessibility::noteShown()
{
    if (!isWatched() || m_announceTimer.isActive())
        return;
    m_announceTimer.start();
}

void OutputAccessibility::flush()
{
    if (!m_announceTimer.isActive())
        return;
    m_announceTimer.stop();
    announce();
}

OutputPosition OutputAccessibility::toldFrom(OutputPosition first, OutputPosition end) const
{
    // AnnouncedChars before end, a line break counted as one character (a
    // CRLF is two in the text taken, so this errs towards taking more), and
    // not before first: the text of a long line is then never made whole for
    // the few characters told of it.
    const OutputBuffer &buffer = m_view->buffer();
    OutputPosition start = end;
    qsizetype wanted = AnnouncedChars;
    while (start.column < wanted && start.line > first.line) {
        wanted -= start.column + 1;
        --start.line;
        start.column = buffer.lineLength(start.line);
    }
    start.column = qMax<qsizetype>(0, start.column - qMax<qsizetype>(0, wanted));
    return qMax(first, start);
}

void OutputAccessibility::announce()
{
    const OutputBuffer &buffer = m_view->buffer();
    const OutputPosition end = buffer.endPosition();
    const OutputPosition from = m_announced;
    m_announced = end;
    if (!isWatched() || !m_view->followsEnd() || !(from < end))
        return;
    // The newest lines only: a flood read out whole would never end. A text
    // ending in a line break ends with an empty line, which is not counted.
    const qsizetype lastFull = end.column == 0 && end.line > 0 ? end.line - 1 : end.line;
    OutputPosition first =
        qMax(from, OutputPosition{qMax<qsizetype>(0, lastFull - AnnouncedLines + 1), 0});
    first = toldFrom(first, end);
    QString text = buffer.text(first, end);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")); // one character, as counted
    if (text.size() > AnnouncedChars)
        text.remove(0, text.size() - AnnouncedChars);
    const qint64 position = m_offsets.offsetOf(end) - text.size();
    QAccessibleTextInsertEvent event(m_view, readerOffset(position), text);
    QAccessible::updateAccessibility(&event);
}
