#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Decodes UTF-8 that arrives in pieces: a character split between two pieces
// comes out whole with the second one, and invalid bytes become U+FFFD. The
// text does not depend on where the pieces were cut: it is the text that
// decoding all the bytes at once gives.
//
// (QStringDecoder keeps state too, but the one in Qt 6.4 drops the byte after
// an invalid sequence that was cut between two pieces.)
class Utf8StreamDecoder
{
public:
    // The text of `bytes` together with what an earlier piece left open.
    QString decode(QByteArrayView bytes);
    // Ends the stream: a character left incomplete becomes U+FFFD. The
    // decoder is then ready for a new stream.
    QString finish();
    // Like decode(), but gives the bytes of the whole characters rather than
    // their text: what an earlier piece left open, then `bytes` up to a
    // character that their end leaves incomplete, which is held back for the
    // next piece. Lets raw output be stored and shown without ever putting
    // something else between the bytes of one character.
    QByteArray wholeBytes(QByteArrayView bytes);
    // Like finish(), but gives the held-back bytes as they are.
    QByteArray finishBytes();
    // True while bytes of an incomplete character are held back.
    bool hasPending() const { return !m_pending.isEmpty(); }

private:
    QByteArray m_pending;
};
