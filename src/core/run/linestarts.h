#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// The byte offsets at which the lines of a growing text start, in ascending
// order. Each offset takes four bytes: the low 32 bits are stored per line and
// the high part is recovered from the few lines at which it steps up, so a log
// of many short lines costs little and still has no size limit. The low parts
// are kept in blocks of fixed size, so that growing never copies them.
class LineStarts
{
public:
    LineStarts();

    // Back to the single line that starts at offset 0.
    void clear();
    // Adds a line starting at offset; offsets must be added in ascending order.
    void append(qint64 offset);

    qsizetype size() const { return m_size; }
    // The start offset of line (0-based, below size()).
    qint64 at(qsizetype line) const;

private:
    static constexpr qsizetype BlockShift = 16;
    static constexpr qsizetype BlockSize = qsizetype(1) << BlockShift;

    std::vector<std::unique_ptr<quint32[]>> m_low;
    qsizetype m_size = 0;
    // m_steps[k] is the first line whose start lies at or beyond (k + 1) << 32.
    std::vector<qsizetype> m_steps;
};
