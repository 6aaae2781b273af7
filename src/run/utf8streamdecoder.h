#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Decodes UTF-8 that arrives in pieces: a character split between two pieces
// comes out whole with the second one, and every invalid byte becomes U+FFFD.
class Utf8StreamDecoder
{
public:
    // The text of `bytes` together with what an earlier piece left open.
    QString decode(QByteArrayView bytes);
    // Ends the stream: a character left incomplete becomes U+FFFD. The
    // decoder is then ready for a new stream.
    QString finish();
    // True while bytes of an incomplete character are held back.
    bool hasPending() const;

private:
    // Gives access to the converter's state, which knows of held-back bytes.
    class Decoder : public QStringDecoder
    {
    public:
        Decoder()
            : QStringDecoder(QStringDecoder::Utf8)
        {}
        qsizetype pendingBytes() const { return state.remainingChars; }
        void reset() { resetState(); }
    };

    Decoder m_decoder;
};
