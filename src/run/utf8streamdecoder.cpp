/*
 * Turns UTF-8 pieces into text, carrying the converter's state from call to call until finish()
 * resets it.
 */
#include "utf8streamdecoder.h"

QString Utf8StreamDecoder::decode(QByteArrayView bytes)
{
    return m_decoder.decode(bytes);
}

QString Utf8StreamDecoder::finish()
{
    // Must be read before reset(), which drops the held-back bytes.
    const bool pending = hasPending();
    m_decoder.reset();
    return pending ? QString(QChar::ReplacementCharacter) : QString();
}

bool Utf8StreamDecoder::hasPending() const
{
    return m_decoder.pendingBytes() > 0;
}
