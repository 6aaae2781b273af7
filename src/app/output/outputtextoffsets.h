#pragma once

#include "core/run/outputbuffer.h"

#include <vector>

// Character offsets into the shown text of an OutputBuffer, as assistive
// technology counts them: UTF-16 units with one "\n" between lines. Only
// the start of every finished line is kept, worked out when first asked
// for and then only for lines added since; the text itself is never copied.
// Lines of plain ASCII are counted from their bytes without decoding.
class OutputTextOffsets
{
public:
    explicit OutputTextOffsets(const OutputBuffer &buffer);

    // Forgets every start: the buffer was emptied.
    void reset();
    // The offset at which line starts (line below lineCount()).
    qint64 lineOffset(qsizetype line);
    qint64 offsetOf(OutputPosition position);
    // The place of offset; offsets past the end give the end.
    OutputPosition positionOf(qint64 offset);
    // The length of the whole shown text.
    qint64 characterCount();

private:
    void extendTo(qsizetype line);
    qsizetype shownLength(qsizetype line) const;

    const OutputBuffer &m_buffer;
    // m_starts[i] is the offset of line i; every line before the last entry
    // is finished, so the entries never change until reset().
    std::vector<qint64> m_starts;
};
