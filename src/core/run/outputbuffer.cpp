#include "core/run/outputbuffer.h"

#include "core/text/utf8.h"

#include <algorithm>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

QByteArray OutputBuffer::SharedBytes::toByteArray() const
{
    QByteArray all;
    all.reserve(qsizetype(size));
    qsizetype skip = offset;
    for (const QByteArray &chunk : chunks) {
        const qsizetype n = qMin<qint64>(chunk.size() - skip, size - all.size());
        all.append(QByteArrayView(chunk).sliced(skip, n));
        skip = 0;
    }
    return all;
}

OutputBuffer::OutputBuffer(qsizetype chunkBytes)
    : m_chunkBytes(qMax<qsizetype>(1, chunkBytes))
{}

void OutputBuffer::clear()
{
    // A block still shared (Output() keeps what the child wrote) is not
    // reused: it belongs to its other holders now.
    for (QByteArray &chunk : m_chunks) {
        if (qsizetype(m_spare.size() + 1) * m_chunkBytes > SpareBytes)
            break;
        if (chunk.isDetached() && chunk.capacity() >= m_chunkBytes) {
            chunk.resize(0);
            m_spare.push_back(std::move(chunk));
        }
    }
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_size = 0;
    m_starts.clear();
    m_maxColumns = 0;
    m_lastColumns = 0;
    m_specialLines.clear();
    m_specialLines.shrink_to_fit();
    m_escapeLines.clear();
    m_escapeLines.shrink_to_fit();
    m_escapeEnds.clear();
    m_escapeEnds.shrink_to_fit();
    m_openSpecial = m_openEscape = m_endsInCr = false;
    m_openBits = 0;
    m_longAsciiLines.clear();
    m_shown = ShownCache();
}

void OutputBuffer::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_shown.line == lineCount() - 1)
        m_shown = ShownCache();
    const qint64 base = m_size;
    store(bytes);
    indexLines(bytes, base);
}

void OutputBuffer::store(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (m_chunks.empty() || m_chunks.back().size() == m_chunkBytes) {
            if (m_spare.empty()) {
                m_chunks.emplace_back();
                m_chunks.back().reserve(m_chunkBytes);
            } else {
                m_chunks.push_back(std::move(m_spare.back()));
                m_spare.pop_back();
            }
        }
        QByteArray &last = m_chunks.back();
        const qsizetype n = qMin(bytes.size(), m_chunkBytes - last.size());
        last.append(bytes.first(n));
        bytes = bytes.sliced(n);
        m_size += n;
    }
}

namespace {

// What a run of bytes without a control character holds; an escape (ESC)
// counts as one of its bytes, as it does for the columns.
struct PlainRun
{
    qsizetype length = 0;  // up to the first other control character
    qsizetype columns = 0; // bytes that start a character
    bool nonAscii = false;
    bool escape = false;
};

// A byte of such a run, one at a time.
inline bool addPlainByte(uchar c, PlainRun &run)
{
    if (c < 0x20 && c != 0x1b)
        return false;
    run.escape = run.escape || c == 0x1b;
    run.nonAscii = run.nonAscii || c >= 0x80;
    run.columns += (c & 0xC0) != 0x80; // not a continuation byte
    ++run.length;
    return true;
}

#if defined(__SSE2__) && defined(__x86_64__)

// Sixteen bytes at a time up to the first block with a control character:
// most of any output only counts columns.
void scanPlainBlocks(const char *data, qsizetype size, PlainRun &run)
{
    const __m128i lastControl = _mm_set1_epi8(0x1f);
    const __m128i escape = _mm_set1_epi8(0x1b);
    const __m128i topTwo = _mm_set1_epi8(char(0xC0));
    const __m128i continuation = _mm_set1_epi8(char(0x80));
    const __m128i one = _mm_set1_epi8(1);
    __m128i continuations = _mm_setzero_si128(); // summed in two 64-bit lanes
    __m128i allBytes = _mm_setzero_si128();
    __m128i escapes = _mm_setzero_si128();
    for (; run.length + 16 <= size; run.length += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + run.length));
        const __m128i isEscape = _mm_cmpeq_epi8(x, escape);
        const __m128i isControl = _mm_cmpeq_epi8(_mm_min_epu8(x, lastControl), x);
        if (_mm_movemask_epi8(_mm_andnot_si128(isEscape, isControl)) != 0)
            break;
        const __m128i isContinuation = _mm_cmpeq_epi8(_mm_and_si128(x, topTwo), continuation);
        continuations = _mm_add_epi64(
            continuations, _mm_sad_epu8(_mm_and_si128(isContinuation, one), _mm_setzero_si128()));
        allBytes = _mm_or_si128(allBytes, x);
        escapes = _mm_or_si128(escapes, isEscape);
    }
    run.columns = run.length - _mm_cvtsi128_si64(continuations) -
                  _mm_cvtsi128_si64(_mm_unpackhi_epi64(continuations, continuations));
    run.nonAscii = _mm_movemask_epi8(allBytes) != 0;
    run.escape = _mm_movemask_epi8(escapes) != 0;
}

#endif

// The plain bytes from data on; the block with a control character, and
// any machine without SSE2, one byte at a time.
PlainRun scanPlainRun(const char *data, qsizetype size)
{
    PlainRun run;
#if defined(__SSE2__) && defined(__x86_64__)
    scanPlainBlocks(data, size, run);
#endif
    while (run.length < size && addPlainByte(uchar(data[run.length]), run)) {
    }
    return run;
}

} // namespace

void OutputBuffer::indexLines(QByteArrayView bytes, qint64 base)
{
    // A "\r" at the end of the last append is a lone one unless "\n" follows.
    if (m_endsInCr && bytes[0] != '\n')
        m_openSpecial = true;
    m_endsInCr = false;
    qsizetype columns = m_lastColumns;
    const qsizetype size = bytes.size();
    const char *data = bytes.data();
    for (qsizetype i = 0; i < size; ++i) {
        const PlainRun run = scanPlainRun(data + i, size - i);
        columns += run.columns;
        if (run.nonAscii)
            m_openBits |= 0x80;
        if (run.escape)
            m_openEscape = m_openSpecial = true;
        i += run.length;
        if (i == size)
            break;
        switch (data[i]) {
        case '\n':
            m_maxColumns = qMax(m_maxColumns, columns);
            columns = 0;
            finishLine(base + i + 1);
            break;
        case '\t':
            columns = (columns / 8 + 1) * 8;
            break;
        case '\r':
            if (i + 1 == size)
                m_endsInCr = true;
            else if (data[i + 1] != '\n')
                m_openSpecial = true;
            break;
        case '\b':
        case 0x07:
            m_openSpecial = true;
            break;
        default:
            ++columns;
            break;
        }
    }
    m_lastColumns = columns;
}

void OutputBuffer::finishLine(qint64 nextStart)
{
    const qsizetype line = lineCount() - 1;
    if (m_openSpecial)
        m_specialLines.push_back(line);
    if (m_openEscape)
        m_escapeLines.push_back(line);
    if (!m_openSpecial && !(m_openBits & 0x80) && nextStart - lineStart(line) > LongLineBytes)
        m_longAsciiLines.push_back(line);
    m_openSpecial = m_openEscape = false;
    m_openBits = 0;
    m_starts.append(nextStart);
}

bool OutputBuffer::openLineHasPlainText() const
{
    return !m_openSpecial && !m_endsInCr;
}

bool OutputBuffer::hasPlainText(qsizetype line) const
{
    if (line == lineCount() - 1)
        return openLineHasPlainText();
    return !std::binary_search(m_specialLines.begin(), m_specialLines.end(), line);
}

bool OutputBuffer::isPlainLine(qsizetype line) const
{
    return hasPlainText(line) && startStyle(line).isDefault();
}

TerminalStyle OutputBuffer::startStyle(qsizetype line) const
{
    // The style the nearest line before it with an escape left in effect.
    const auto after = std::lower_bound(m_escapeLines.begin(), m_escapeLines.end(), line);
    if (after == m_escapeLines.begin())
        return TerminalStyle();
    return escapeLineEnd(size_t(after - m_escapeLines.begin()) - 1);
}

TerminalStyle OutputBuffer::escapeLineEnd(size_t index) const
{
    // Their room is made when a style is first asked for: most lines are
    // never painted, and a flood of coloured lines costs no more to store.
    if (m_escapeEnds.size() < m_escapeLines.size())
        m_escapeEnds.resize(m_escapeLines.size());
    if (m_escapeEnds[index].known)
        return m_escapeEnds[index].style;
    // Back to a line whose end is known or does not depend on its start (it
    // resets or sets every attribute), then forward again.
    std::vector<TerminalLine::StyleChange> changes;
    size_t first = index + 1;
    QByteArray scratch;
    while (first > 0 && !m_escapeEnds[first - 1].known) {
        --first;
        const qsizetype line = m_escapeLines[first];
        changes.push_back(TerminalLine::styleChange(lineBytes(line, scratch)));
        if (changes.back().isComplete())
            break;
    }
    TerminalStyle style = first > 0 ? m_escapeEnds[first - 1].style : TerminalStyle();
    for (size_t k = changes.size(); k-- > 0;) {
        style = changes[k].appliedTo(style);
        m_escapeEnds[index - k] = {style, true};
    }
    return style;
}

qsizetype OutputBuffer::lineAt(qint64 offset) const
{
    qsizetype low = 0;
    qsizetype high = lineCount() - 1;
    while (low < high) {
        const qsizetype middle = low + (high - low + 1) / 2;
        if (m_starts.at(middle) <= offset)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

char OutputBuffer::byteAt(qint64 offset) const
{
    return m_chunks[size_t(offset / m_chunkBytes)][qsizetype(offset % m_chunkBytes)];
}

qint64 OutputBuffer::lineEnd(qsizetype line) const
{
    return line + 1 < lineCount() ? m_starts.at(line + 1) : m_size;
}

qint64 OutputBuffer::contentEnd(qsizetype line) const
{
    if (line + 1 >= lineCount())
        return m_size;
    const qint64 start = m_starts.at(line);
    qint64 end = m_starts.at(line + 1) - 1; // the "\n"
    if (end > start && byteAt(end - 1) == '\r')
        --end;
    return end;
}

QByteArrayView OutputBuffer::view(qint64 from, qint64 to, QByteArray &scratch) const
{
    if (from >= to)
        return {};
    const auto first = size_t(from / m_chunkBytes);
    const auto last = size_t((to - 1) / m_chunkBytes);
    const auto offset = qsizetype(from % m_chunkBytes);
    if (first == last)
        return QByteArrayView(m_chunks[first]).sliced(offset, qsizetype(to - from));
    scratch.clear();
    scratch.reserve(qsizetype(to - from));
    appendRange(scratch, from, to);
    return scratch;
}

void OutputBuffer::appendRange(QByteArray &out, qint64 from, qint64 to) const
{
    for (qint64 at = from; at < to;) {
        const auto chunk = size_t(at / m_chunkBytes);
        const auto pos = qsizetype(at % m_chunkBytes);
        const auto n = qsizetype(qMin<qint64>(m_chunkBytes - pos, to - at));
        out.append(QByteArrayView(m_chunks[chunk]).sliced(pos, n));
        at += n;
    }
}

QByteArrayView OutputBuffer::lineBytes(qsizetype line, QByteArray &scratch) const
{
    Q_ASSERT(line >= 0 && line < lineCount());
    return view(m_starts.at(line), contentEnd(line), scratch);
}

const TerminalLine::Shown &OutputBuffer::shownLine(qsizetype line) const
{
    if (m_shown.line != line) {
        QByteArray scratch;
        const QByteArrayView raw = lineBytes(line, scratch);
        const TerminalStyle start = startStyle(line);
        if (!hasPlainText(line)) {
            m_shown.shown = TerminalLine::show(raw, start);
        } else {
            m_shown.shown = {Utf8::toText(raw), {}, start};
            if (!start.isDefault())
                m_shown.shown.spans.push_back({0, m_shown.shown.text.size(), start});
        }
        m_shown.line = line;
    }
    return m_shown.shown;
}

QString OutputBuffer::lineText(qsizetype line) const
{
    if (m_shown.line == line || !hasPlainText(line))
        return shownLine(line).text;
    QByteArray scratch;
    return Utf8::toText(lineBytes(line, scratch));
}

bool OutputBuffer::isLongAsciiLine(qsizetype line) const
{
    if (line == lineCount() - 1) {
        return openLineHasPlainText() && !(m_openBits & 0x80) &&
               m_size - lineStart(line) > LongLineBytes;
    }
    return std::binary_search(m_longAsciiLines.begin(), m_longAsciiLines.end(), line);
}

qsizetype OutputBuffer::lineLength(qsizetype line) const
{
    if (m_shown.line != line && isLongAsciiLine(line))
        return qsizetype(contentEnd(line) - lineStart(line));
    if (m_shown.line != line && !hasPlainText(line)) {
        // Counting the characters of a line with escapes costs less than
        // showing it: a reader measures every line of a coloured build.
        QByteArray scratch;
        return TerminalLine::shownLength(lineBytes(line, scratch));
    }
    return shownLine(line).text.size();
}

QString OutputBuffer::lineText(qsizetype line, qsizetype column, qsizetype count) const
{
    if (m_shown.line != line && isLongAsciiLine(line)) {
        const qint64 start = lineStart(line);
        const qint64 end = contentEnd(line);
        const qint64 from = qMin(start + qMax<qsizetype>(0, column), end);
        QByteArray scratch;
        return QString::fromLatin1(view(from, qMin(from + count, end), scratch));
    }
    return shownLine(line).text.mid(column, count);
}

OutputPosition OutputBuffer::endPosition() const
{
    const qsizetype last = lineCount() - 1;
    return {last, lineLength(last)};
}

void OutputBuffer::appendShownLines(QByteArray &out, qsizetype first, qsizetype last) const
{
    // Runs of plain lines are copied as stored, line ends and all; the lines
    // between them are shown one by one.
    auto special = std::lower_bound(m_specialLines.begin(), m_specialLines.end(), first);
    qsizetype line = first;
    while (line <= last) {
        qsizetype next = special != m_specialLines.end() ? qMin(*special, last + 1) : last + 1;
        if (next == last + 1 && last == lineCount() - 1 && !openLineHasPlainText())
            next = last;
        if (next > line) {
            appendRange(out, lineStart(line), next > last ? contentEnd(last) : lineStart(next));
            line = next;
            continue;
        }
        QByteArray scratch;
        const QByteArrayView raw = view(lineStart(line), contentEnd(line), scratch);
        out.append(TerminalLine::show(raw, startStyle(line)).text.toUtf8());
        if (line < last)
            appendRange(out, contentEnd(line), lineEnd(line));
        ++line;
        if (special != m_specialLines.end() && *special < line)
            ++special;
    }
}

QString OutputBuffer::text(OutputPosition from, OutputPosition to) const
{
    Q_ASSERT(from <= to && to.line < lineCount());
    // The columns of a long ASCII line are its bytes: only the part asked
    // for is taken of it, never the whole line that the general way copies.
    if (from.column > 0 && isLongAsciiLine(from.line)) {
        const qsizetype length = lineLength(from.line);
        const qsizetype column = qMin(from.column, length);
        if (from.line == to.line)
            return lineText(from.line, column,
                            qMax<qsizetype>(0, qMin(to.column, length) - column));
        return lineText(from.line, column, length - column) +
               QString::fromLatin1(bytes(contentEnd(from.line), lineEnd(from.line))) +
               text({from.line + 1, 0}, to);
    }
    if (to.column > 0 && from.line < to.line && isLongAsciiLine(to.line))
        return text(from, {to.line, 0}) + lineText(to.line, 0, to.column);
    QByteArray utf8;
    utf8.reserve(qsizetype(lineEnd(to.line) - lineStart(from.line)));
    appendShownLines(utf8, from.line, to.line);
    QString text = Utf8::toText(utf8);
    utf8 = QByteArray();
    // Both end lines went in whole; cut them to the columns asked for.
    const qsizetype lastLength = lineLength(to.line);
    const qsizetype cutAtEnd = lastLength - qMin(to.column, lastLength);
    const qsizetype firstLength = from.line == to.line ? lastLength : lineLength(from.line);
    const qsizetype cutAtStart = qMin(from.column, firstLength);
    text.truncate(qMax<qsizetype>(0, text.size() - cutAtEnd));
    text.remove(0, qMin(cutAtStart, text.size()));
    return text;
}

QString OutputBuffer::text() const
{
    return Utf8::toText(shownUtf8());
}

QByteArray OutputBuffer::shownUtf8() const
{
    QByteArray utf8;
    utf8.reserve(qsizetype(m_size));
    appendShownLines(utf8, 0, lineCount() - 1);
    return utf8;
}

QByteArray OutputBuffer::toUtf8() const
{
    return bytes(0, m_size);
}

QByteArray OutputBuffer::bytes(qint64 from, qint64 to) const
{
    // Copied rather than shared: a shared chunk would be copied at the next append.
    QByteArray all;
    all.reserve(qsizetype(qMax<qint64>(0, to - from)));
    appendRange(all, from, to);
    return all;
}

OutputBuffer::SharedBytes OutputBuffer::sharedBytes(qint64 from, qint64 to) const
{
    SharedBytes shared;
    if (from >= to)
        return shared;
    shared.offset = qsizetype(from % m_chunkBytes);
    shared.size = to - from;
    for (auto chunk = size_t(from / m_chunkBytes); chunk <= size_t((to - 1) / m_chunkBytes);
         ++chunk)
        shared.chunks.push_back(m_chunks[chunk]);
    return shared;
}
