/*
 * Carries the bytes of a sequence cut by a piece's end over in m_pending, which the text and the
 * byte calls share.
 */
#include "core/run/utf8streamdecoder.h"

#include "core/text/utf8.h"

#include <utility>

QString Utf8StreamDecoder::decode(QByteArrayView bytes)
{
    QByteArray joined;
    if (!m_pending.isEmpty()) {
        joined = m_pending + bytes;
        bytes = joined;
    }
    // After E2 82, cut is 0 and both bytes wait; AC then completes them, and the three decode as
    // one character.
    const qsizetype cut = Utf8::incompleteTail(bytes);
    QString text = Utf8::toText(bytes.first(cut));
    m_pending = bytes.sliced(cut).toByteArray();
    return text;
}

QString Utf8StreamDecoder::finish()
{
    const QString text = Utf8::toText(m_pending);
    m_pending.clear();
    return text;
}

QByteArray Utf8StreamDecoder::wholeBytes(QByteArrayView bytes)
{
    QByteArray joined = m_pending + bytes;
    const qsizetype cut = Utf8::incompleteTail(joined);
    m_pending = joined.sliced(cut);
    joined.truncate(cut);
    return joined;
}

QByteArray Utf8StreamDecoder::finishBytes()
{
    return std::exchange(m_pending, QByteArray());
}
