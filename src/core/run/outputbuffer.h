#pragma once

#include "core/run/linestarts.h"
#include "core/run/terminalline.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// A place in the text: a line (0-based) and a column counted in UTF-16 units
// of that line's shown text.
struct OutputPosition
{
    qsizetype line = 0;
    qsizetype column = 0;

    friend bool operator==(const OutputPosition &, const OutputPosition &) = default;
    friend auto operator<=>(const OutputPosition &, const OutputPosition &) = default;
};

// The text of a console log kept as the bytes that arrived, in chunks of
// fixed capacity (nothing is moved or copied when it grows), with the start
// offset of every line. The bytes are the truth and are kept as they came,
// escape sequences and all; what a line shows is worked out when asked for:
// lines without escapes or lone carriage returns ("plain" lines, nearly all of
// a usual log) show their bytes decoded, the others what TerminalLine makes
// of them, starting in the style the lines before them left in effect. A
// character split between two appends stays whole, and invalid bytes read as
// U+FFFD. "\n" ends a line; a "\r" right before it belongs to the line end.
class OutputBuffer
{
public:
    static constexpr qsizetype DefaultChunkBytes = 1 << 20;
    static constexpr qsizetype SpareBytes = 32 << 20;

    // Bytes of a buffer that stay valid after it is cleared: they share its
    // chunks rather than copying them.
    struct SharedBytes
    {
        std::vector<QByteArray> chunks;
        qsizetype offset = 0; // into the first chunk
        qint64 size = 0;
        QByteArray toByteArray() const;
    };

    explicit OutputBuffer(qsizetype chunkBytes = DefaultChunkBytes);

    void clear();
    // Adds bytes at the end; costs time in proportion to their number.
    void append(QByteArrayView bytes);

    // Stored bytes.
    qint64 size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // Number of lines, at least 1: an empty text is one empty line, and a text
    // ending in "\n" ends with an empty line.
    qsizetype lineCount() const { return m_starts.size(); }
    // The widest line in character cells (tabs to the next multiple of 8, one
    // cell per code point, escape sequences counted too); an estimate.
    qsizetype maxColumns() const { return qMax(m_maxColumns, m_lastColumns); }

    // The stored bytes of line without its line end; the view points into the
    // buffer or, for a line that crosses chunks, into scratch. Valid until the
    // next change of the buffer or of scratch.
    QByteArrayView lineBytes(qsizetype line, QByteArray &scratch) const;
    // The stored bytes from one offset to another, like lineBytes().
    QByteArrayView view(qint64 from, qint64 to, QByteArray &scratch) const;
    qint64 lineStart(qsizetype line) const { return m_starts.at(line); }
    // The line that holds the byte at offset.
    qsizetype lineAt(qint64 offset) const;
    // True when the line's text is its bytes decoded, false when escapes,
    // carriage returns, backspaces or BEL make it differ.
    bool hasPlainText(qsizetype line) const;
    // True when the line also shows in the default style throughout.
    bool isPlainLine(qsizetype line) const;
    // The finished lines whose text is not plain, in ascending order; the
    // open last line is not among them.
    const std::vector<qsizetype> &finishedSpecialLines() const { return m_specialLines; }
    // What line shows: its text and styles. The reference is valid until the
    // next call or change of the buffer.
    const TerminalLine::Shown &shownLine(qsizetype line) const;
    // The shown text of line without its line end.
    QString lineText(qsizetype line) const;
    // Its length in UTF-16 units, and count units of it from column; quick
    // for a long line of plain ASCII text, which is never decoded whole. The
    // length of a line with escapes is counted without showing the line.
    qsizetype lineLength(qsizetype line) const;
    QString lineText(qsizetype line, qsizetype column, qsizetype count) const;
    // True for a line of more than LongLineBytes of plain ASCII text.
    bool isLongAsciiLine(qsizetype line) const;
    // The style in effect at the start of line.
    TerminalStyle startStyle(qsizetype line) const;
    static constexpr qsizetype LongLineBytes = 1 << 16;
    // The position just past the last character.
    OutputPosition endPosition() const;
    // The shown text from one position to another (from <= to), line ends
    // included exactly as they were stored. Built in one pass.
    QString text(OutputPosition from, OutputPosition to) const;
    // The whole shown text, decoded and as UTF-8.
    QString text() const;
    QByteArray shownUtf8() const;
    // The whole stored bytes, and the bytes from one offset to another.
    QByteArray toUtf8() const;
    QByteArray bytes(qint64 from, qint64 to) const;
    SharedBytes sharedBytes(qint64 from, qint64 to) const;

    // The raw chunks, for a search that scans bytes.
    qsizetype chunkBytes() const { return m_chunkBytes; }
    const std::vector<QByteArray> &chunks() const { return m_chunks; }

private:
    struct ShownCache
    {
        qsizetype line = -1;
        TerminalLine::Shown shown;
    };

    qint64 contentEnd(qsizetype line) const;
    qint64 lineEnd(qsizetype line) const;
    char byteAt(qint64 offset) const;
    void appendRange(QByteArray &out, qint64 from, qint64 to) const;
    void appendShownLines(QByteArray &out, qsizetype first, qsizetype last) const;
    void store(QByteArrayView bytes);
    void indexLines(QByteArrayView bytes, qint64 base);
    void finishLine(qint64 nextStart);
    TerminalStyle escapeLineEnd(size_t index) const;
    bool openLineHasPlainText() const;

    qsizetype m_chunkBytes;
    std::vector<QByteArray> m_chunks; // all full but the last
    // Empty blocks kept by clear() for the next output, which is often
    // another run of the same size: its bytes then land in memory already
    // mapped. At most SpareBytes of them.
    std::vector<QByteArray> m_spare;
    qint64 m_size = 0;
    LineStarts m_starts;
    qsizetype m_maxColumns = 0;  // over the finished lines
    qsizetype m_lastColumns = 0; // of the line still open at the end
    // The finished lines whose text is not plain.
    std::vector<qsizetype> m_specialLines;
    // The finished lines that hold an ESC, and the style in effect after
    // each, worked out when first needed: appending never parses.
    struct StyleAfter
    {
        TerminalStyle style;
        bool known = false;
    };
    std::vector<qsizetype> m_escapeLines;
    mutable std::vector<StyleAfter> m_escapeEnds;
    // Of the line still open at the end.
    bool m_openSpecial = false; // holds a byte that changes what it shows
    bool m_openEscape = false;  // holds an ESC, which may change the style
    bool m_endsInCr = false;    // a "\r" that may yet become a CRLF
    uchar m_openBits = 0;       // 0x80 set when it holds a byte that is not ASCII
    // The finished lines of more than LongLineBytes of plain ASCII text.
    std::vector<qsizetype> m_longAsciiLines;
    mutable ShownCache m_shown;
};
