#pragma once

#include "linestarts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// A place in the text: a line (0-based) and a column counted in UTF-16 units
// of that line's decoded text.
struct OutputPosition
{
    qsizetype line = 0;
    qsizetype column = 0;

    friend bool operator==(const OutputPosition &, const OutputPosition &) = default;
    friend auto operator<=>(const OutputPosition &, const OutputPosition &) = default;
};

// The text of a console log kept as the UTF-8 bytes that arrived, in chunks of
// fixed capacity (nothing is moved when it grows), with the start offset of
// every line. The bytes are the truth: text is decoded only when asked for, so
// a character split between two appends stays whole, and invalid bytes read as
// U+FFFD. "\n" ends a line; a "\r" right before it belongs to the line end.
class OutputBuffer
{
public:
    static constexpr qsizetype DefaultChunkBytes = 1 << 20;

    explicit OutputBuffer(qsizetype chunkBytes = DefaultChunkBytes);

    void clear();
    // Adds bytes at the end; costs time in proportion to their number.
    void append(QByteArrayView utf8);

    // Stored bytes.
    qint64 size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // Number of lines, at least 1: an empty text is one empty line, and a text
    // ending in "\n" ends with an empty line.
    qsizetype lineCount() const { return m_starts.size(); }
    // The widest line in character cells (tabs to the next multiple of 8, one
    // cell per code point); an estimate for text outside ASCII.
    qsizetype maxColumns() const { return qMax(m_maxColumns, m_lastColumns); }

    // The bytes of line without its line end; the view points into the buffer
    // or, for a line that crosses chunks, into scratch. Valid until the next
    // change of the buffer or of scratch.
    QByteArrayView lineBytes(qsizetype line, QByteArray &scratch) const;
    // The decoded text of line without its line end.
    QString lineText(qsizetype line) const;
    // The position just past the last character.
    OutputPosition endPosition() const;
    // The text from one position to another (from <= to), line ends included
    // exactly as they were stored.
    QString text(OutputPosition from, OutputPosition to) const;
    // The whole text decoded, and the whole stored bytes.
    QString text() const;
    QByteArray toUtf8() const;

private:
    qint64 contentEnd(qsizetype line) const;
    qint64 lineEnd(qsizetype line) const;
    char byteAt(qint64 offset) const;
    QByteArrayView range(qint64 from, qint64 to, QByteArray &scratch) const;
    void store(QByteArrayView bytes);
    void indexLines(QByteArrayView bytes, qint64 base);

    qsizetype m_chunkBytes;
    std::vector<QByteArray> m_chunks; // all full but the last
    qint64 m_size = 0;
    LineStarts m_starts;
    qsizetype m_maxColumns = 0;  // over the finished lines
    qsizetype m_lastColumns = 0; // of the line still open at the end
};
