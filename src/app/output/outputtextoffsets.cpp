#include "app/output/outputtextoffsets.h"

#include <algorithm>

OutputTextOffsets::OutputTextOffsets(const OutputBuffer &buffer)
    : m_buffer(buffer)
    , m_starts{0}
{}

void OutputTextOffsets::reset()
{
    m_starts.assign(1, 0);
}

qsizetype OutputTextOffsets::shownLength(qsizetype line) const
{
    if (m_buffer.hasPlainText(line)) {
        QByteArray scratch;
        const QByteArrayView bytes = m_buffer.lineBytes(line, scratch);
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
            return bytes.size();
    }
    return m_buffer.lineLength(line);
}

void OutputTextOffsets::extendTo(qsizetype line)
{
    // Only lines before the open last one are counted once and for all.
    const qsizetype target = qMin(line, m_buffer.lineCount() - 1);
    if (qsizetype(m_starts.size()) > m_buffer.lineCount())
        reset(); // emptied and refilled without a reset(): count again
    while (qsizetype(m_starts.size()) <= target) {
        const qsizetype previous = qsizetype(m_starts.size()) - 1;
        m_starts.push_back(m_starts.back() + shownLength(previous) + 1);
    }
}

qint64 OutputTextOffsets::lineOffset(qsizetype line)
{
    extendTo(line);
    return m_starts[size_t(std::clamp<qsizetype>(line, 0, qsizetype(m_starts.size()) - 1))];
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
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    const auto line = qsizetype(after - m_starts.begin()) - 1;
    const qsizetype column =
        qMin<qint64>(offset - m_starts[size_t(line)], m_buffer.lineLength(line));
    return {line, column};
}

qint64 OutputTextOffsets::characterCount()
{
    const qsizetype last = m_buffer.lineCount() - 1;
    return lineOffset(last) + m_buffer.lineLength(last);
}
