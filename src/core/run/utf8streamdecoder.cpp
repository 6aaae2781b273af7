#include "utf8streamdecoder.h"

#include <utility>

namespace {

// The length of the sequence that a lead byte announces; 1 for a byte that
// cannot start a longer one.
qsizetype sequenceLength(uchar lead)
{
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 1;
}

// Where a sequence begins that the end of `bytes` leaves incomplete; the size
// of `bytes` when nothing needs to wait for more.
qsizetype incompleteTail(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const uchar byte = uchar(bytes[n - back]);
        if ((byte & 0xc0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        return sequenceLength(byte) > back ? n - back : n;
    }
    return n;
}

} // namespace

QString Utf8StreamDecoder::decode(QByteArrayView bytes)
{
    QByteArray joined;
    if (!m_pending.isEmpty()) {
        joined = m_pending + bytes;
        bytes = joined;
    }
    const qsizetype cut = incompleteTail(bytes);
    QString text = QString::fromUtf8(bytes.first(cut));
    m_pending = bytes.sliced(cut).toByteArray();
    return text;
}

QString Utf8StreamDecoder::finish()
{
    const QString text = QString::fromUtf8(m_pending);
    m_pending.clear();
    return text;
}

QByteArray Utf8StreamDecoder::wholeBytes(QByteArrayView bytes)
{
    QByteArray joined = m_pending + bytes;
    const qsizetype cut = incompleteTail(joined);
    m_pending = joined.sliced(cut);
    joined.truncate(cut);
    return joined;
}

QByteArray Utf8StreamDecoder::finishBytes()
{
    return std::exchange(m_pending, QByteArray());
}
