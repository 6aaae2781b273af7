/*
 * Stores line offsets as 32-bit low parts in blocks and rebuilds the high part from the lines
 * where it rose. append() splits an offset and at() joins it again, which works only while offsets
 * ascend.
 */
#include "core/run/linestarts.h"

#include <algorithm>

LineStarts::LineStarts()
{
    clear();
}

void LineStarts::clear()
{
    m_low.clear();
    m_low.shrink_to_fit();
    m_low.push_back(std::make_unique_for_overwrite<quint32[]>(size_t(BlockSize)));
    m_low.back()[0] = 0;
    m_size = 1;
    m_steps.clear();
}

void LineStarts::append(qint64 offset)
{
    Q_ASSERT(offset >= at(size() - 1));
    const auto high = qsizetype(quint64(offset) >> 32);
    // A jump from below 4 GiB to 9 GiB has high part 2 and records this line twice, so at() counts
    // both steps.
    while (qsizetype(m_steps.size()) < high)
        m_steps.push_back(size());
    if (m_size == qsizetype(m_low.size()) * BlockSize)
        m_low.push_back(std::make_unique_for_overwrite<quint32[]>(size_t(BlockSize)));
    m_low[size_t(m_size >> BlockShift)][size_t(m_size & (BlockSize - 1))] = quint32(offset);
    ++m_size;
}

qint64 LineStarts::at(qsizetype line) const
{
    Q_ASSERT(line >= 0 && line < size());
    // Steps are rare (one per 4 GiB), so the search is nearly always over nothing.
    const auto high = std::upper_bound(m_steps.begin(), m_steps.end(), line) - m_steps.begin();
    return (qint64(high) << 32) | m_low[size_t(line >> BlockShift)][size_t(line & (BlockSize - 1))];
}
