#include "outputbuffer.h"

OutputBuffer::OutputBuffer(qsizetype chunkBytes)
    : m_chunkBytes(qMax<qsizetype>(1, chunkBytes))
{}

void OutputBuffer::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_size = 0;
    m_starts.clear();
    m_maxColumns = 0;
    m_lastColumns = 0;
}

void OutputBuffer::append(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return;
    const qint64 base = m_size;
    store(utf8);
    indexLines(utf8, base);
}

void OutputBuffer::store(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (m_chunks.empty() || m_chunks.back().size() == m_chunkBytes) {
            m_chunks.emplace_back();
            m_chunks.back().reserve(m_chunkBytes);
        }
        QByteArray &last = m_chunks.back();
        const qsizetype n = qMin(bytes.size(), m_chunkBytes - last.size());
        last.append(bytes.first(n));
        bytes = bytes.sliced(n);
        m_size += n;
    }
}

void OutputBuffer::indexLines(QByteArrayView bytes, qint64 base)
{
    qsizetype columns = m_lastColumns;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = uchar(bytes[i]);
        if (c == '\n') {
            m_maxColumns = qMax(m_maxColumns, columns);
            columns = 0;
            m_starts.append(base + i + 1);
        } else if (c == '\t') {
            columns = (columns / 8 + 1) * 8;
        } else if ((c & 0xC0) != 0x80) { // not a continuation byte
            ++columns;
        }
    }
    m_lastColumns = columns;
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

QByteArrayView OutputBuffer::range(qint64 from, qint64 to, QByteArray &scratch) const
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
    for (qint64 at = from; at < to;) {
        const auto chunk = size_t(at / m_chunkBytes);
        const auto pos = qsizetype(at % m_chunkBytes);
        const auto n = qsizetype(qMin<qint64>(m_chunkBytes - pos, to - at));
        scratch.append(QByteArrayView(m_chunks[chunk]).sliced(pos, n));
        at += n;
    }
    return scratch;
}

QByteArrayView OutputBuffer::lineBytes(qsizetype line, QByteArray &scratch) const
{
    Q_ASSERT(line >= 0 && line < lineCount());
    return range(m_starts.at(line), contentEnd(line), scratch);
}

QString OutputBuffer::lineText(qsizetype line) const
{
    QByteArray scratch;
    return QString::fromUtf8(lineBytes(line, scratch));
}

OutputPosition OutputBuffer::endPosition() const
{
    const qsizetype last = lineCount() - 1;
    return {last, lineText(last).size()};
}

QString OutputBuffer::text(OutputPosition from, OutputPosition to) const
{
    Q_ASSERT(from <= to && to.line < lineCount());
    QString result;
    QByteArray scratch;
    for (qsizetype line = from.line; line <= to.line; ++line) {
        const QString text = lineText(line);
        const qsizetype begin = line == from.line ? qMin(from.column, text.size()) : 0;
        const qsizetype end = line == to.line ? qMin(to.column, text.size()) : text.size();
        result += QStringView(text).sliced(begin, qMax<qsizetype>(0, end - begin));
        if (line < to.line)
            result += QString::fromLatin1(range(contentEnd(line), lineEnd(line), scratch));
    }
    return result;
}

QString OutputBuffer::text() const
{
    return QString::fromUtf8(toUtf8());
}

QByteArray OutputBuffer::toUtf8() const
{
    // Copied rather than shared: a shared chunk would be copied at the next append.
    QByteArray all;
    all.reserve(qsizetype(m_size));
    for (const QByteArray &chunk : m_chunks)
        all.append(chunk);
    return all;
}
