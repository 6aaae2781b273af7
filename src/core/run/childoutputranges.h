#pragma once

#include "core/run/outputbuffer.h"

#include <QByteArray>

#include <utility>
#include <vector>

// Where the bytes that one child wrote lie in the OutputBuffer of the output
// window, which keeps them among the banners: the only copy of a run's
// output. When the buffer is about to be cleared, the child's bytes are kept
// by sharing the buffer's chunks, so nothing is copied then either.
class ChildOutputRanges
{
public:
    // Forgets everything: a new child starts.
    void reset();
    // The child's bytes from..to have just been appended to the buffer.
    void noteAppended(qint64 from, qint64 to);
    // Keeps what the child wrote to buffer, which is about to be cleared.
    void keep(const OutputBuffer &buffer);
    // Everything the child wrote, in order.
    QByteArray bytes(const OutputBuffer &buffer) const;

private:
    std::vector<OutputBuffer::SharedBytes> m_kept;
    std::vector<std::pair<qint64, qint64>> m_ranges; // in the present buffer
};
