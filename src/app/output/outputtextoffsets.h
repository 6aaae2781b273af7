#pragma once

#include "core/run/outputbuffer.h"

#include <vector>

// Character offsets into the shown text of an OutputBuffer, as assistive
// technology counts them: UTF-16 units with one "\n" between lines. The
// offset of every Stride-th finished line is kept, worked out when first
// asked for and then only for lines added since; the text itself is never
// copied. Runs of plain ASCII lines are counted from their bytes without
// decoding, so that counting a flood of build output stays cheap.
class OutputTextOffsets
{
public:
    static constexpr qsizetype Stride = 64;

    explicit OutputTextOffsets(const OutputBuffer &buffer);

    // Forgets every offset: the buffer was emptied.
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
    qint64 blockLength(qsizetype first, qsizetype end) const;
    qsizetype shownLength(qsizetype line) const;

    const OutputBuffer &m_buffer;
    // m_marks[k] is the offset of line k * Stride; the lines before the
    // last mark are finished, so the marks never change until reset().
    std::vector<qint64> m_marks;
};
