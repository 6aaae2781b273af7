/*
 * Tracks one child's output as offsets into the present buffer, and as shared chunks for buffers
 * cleared since.
 */
#include "core/run/childoutputranges.h"

void ChildOutputRanges::reset()
{
    m_kept.clear();
    m_ranges.clear();
}

void ChildOutputRanges::noteAppended(qint64 from, qint64 to)
{
    if (from >= to)
        return;
    // Adjoining pieces merge: 0..10 then 10..25 become 0..25, while 30..40 starts a new range.
    if (!m_ranges.empty() && m_ranges.back().second == from)
        m_ranges.back().second = to;
    else
        m_ranges.emplace_back(from, to);
}

void ChildOutputRanges::keep(const OutputBuffer &buffer)
{
    for (const auto &[from, to] : m_ranges)
        m_kept.push_back(buffer.sharedBytes(from, to));
    // These offsets mean nothing once the buffer is cleared, and would count the kept bytes twice.
    m_ranges.clear();
}

QByteArray ChildOutputRanges::bytes(const OutputBuffer &buffer) const
{
    qint64 size = 0;
    for (const OutputBuffer::SharedBytes &kept : m_kept)
        size += kept.size;
    for (const auto &[from, to] : m_ranges)
        size += to - from;
    QByteArray all;
    all.reserve(qsizetype(size));
    // Kept chunks go first because they were written before the present ranges.
    for (const OutputBuffer::SharedBytes &kept : m_kept)
        all.append(kept.toByteArray());
    for (const auto &[from, to] : m_ranges)
        all.append(buffer.bytes(from, to));
    return all;
}
