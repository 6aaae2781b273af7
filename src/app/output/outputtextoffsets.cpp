/*
 * Converts between line and column positions and character offsets by way of a table of marks, one
 * for each Stride lines. A query first extends the table as far as it needs, then walks fewer than
 * Stride lines from the nearest mark, adding each line's shown length plus one for its break. The
 * table grows as lines are added and is shared by all queries, so it must be reset when the buffer
 * is emptied.
 */
#include "app/output/outputtextoffsets.h"

#include <algorithm>

OutputTextOffsets::OutputTextOffsets(const OutputBuffer &buffer)
    : m_buffer(buffer)
    , m_marks{0}
{}

void OutputTextOffsets::reset()
{
    m_marks.assign(1, 0);
}

qsizetype OutputTextOffsets::shownLength(qsizetype line) const
{
    // One ASCII byte is one UTF-16 unit, so the byte count serves without decoding.
    if (m_buffer.hasPlainText(line)) {
        QByteArray scratch;
        const QByteArrayView bytes = m_buffer.lineBytes(line, scratch);
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
            return bytes.size();
    }
    return m_buffer.lineLength(line);
}

qint64 OutputTextOffsets::blockLength(qsizetype first, qsizetype end) const
{
    // Finished plain lines of ASCII show their bytes; a "\r" in them can only
    // be the first byte of a "\r\n", which counts as one character.
    const std::vector<qsizetype> &special = m_buffer.finishedSpecialLines();
    // The binary search relies on the special lines being in ascending order.
    const auto next = std::lower_bound(special.begin(), special.end(), first);
    if (next == special.end() || *next >= end) {
        QByteArray scratch;
        const QByteArrayView bytes =
            m_buffer.view(m_buffer.lineStart(first), m_buffer.lineStart(end), scratch);
        qint64 carriageReturns = 0;
        // Gathers the top bit of every byte, so one test after the loop finds any non-ASCII.
        // "ab\r\ncd\n" gives 7 - 1 = 6, the same as (2 + 1) + (2 + 1) below.
        uchar high = 0;
        for (const char c : bytes) {
            high |= uchar(c);
            carriageReturns += c == '\r';
        }
        if (!(high & 0x80))
            return bytes.size() - carriageReturns;
    }
    qint64 length = 0;
    for (qsizetype line = first; line < end; ++line)
        length += shownLength(line) + 1;
    return length;
}

void OutputTextOffsets::extendTo(qsizetype line)
{
    // A mark needs every line before it finished: the last line is open.
    const qsizetype last = m_buffer.lineCount() - 1;
    const qsizetype target = qMin(line, last) / Stride;
    if ((qsizetype(m_marks.size()) - 1) * Stride > last)
        reset(); // emptied and refilled behind our back: count again
    while (qsizetype(m_marks.size()) <= target) {
        const qsizetype first = (qsizetype(m_marks.size()) - 1) * Stride;
        m_marks.push_back(m_marks.back() + blockLength(first, first + Stride));
    }
}

qint64 OutputTextOffsets::lineOffset(qsizetype line)
{
    line = std::clamp<qsizetype>(line, 0, m_buffer.lineCount() - 1);
    extendTo(line);
    qint64 offset = m_marks[size_t(line / Stride)];
    for (qsizetype before = line / Stride * Stride; before < line; ++before)
        offset += shownLength(before) + 1;
    return offset;
}

qint64 OutputTextOffsets::offsetOf(OutputPosition position)
{
    const qsizetype line = std::clamp<qsizetype>(position.line, 0, m_buffer.lineCount() - 1);
    const qsizetype column = std::clamp<qsizetype>(position.column, 0, m_buffer.lineLength(line));
    return lineOffset(line) + column;
}

OutputPosition OutputTextOffsets::positionOf(qint64 offset)
{
    const qsizetype last = m_buffer.lineCount() - 1;
    extendTo(last);
    if (offset <= 0)
        return {0, 0};
    // The first mark is 0 and offset is positive here, so a mark always precedes the one found.
    const auto after = std::upper_bound(m_marks.begin(), m_marks.end(), offset);
    qsizetype line = (qsizetype(after - m_marks.begin()) - 1) * Stride;
    qint64 start = m_marks[size_t(line / Stride)];
    while (line < last) {
        const qint64 next = start + shownLength(line) + 1;
        if (next > offset)
            break;
        start = next;
        ++line;
    }
    return {line, qMin<qint64>(offset - start, m_buffer.lineLength(line))};
}

qint64 OutputTextOffsets::characterCount()
{
    const qsizetype last = m_buffer.lineCount() - 1;
    return lineOffset(last) + m_buffer.lineLength(last);
}
