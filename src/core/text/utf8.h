#pragma once

#include <QByteArrayView>
#include <QString>

// The core's one set of UTF-8 rules: the strict check that the project file
// reader applies to keys and texts, the sequence boundaries that the
// streaming decoder of child output relies on, and a decoding that keeps
// every character, a leading U+FEFF included.
class Utf8
{
public:
    // True when bytes are strict UTF-8: no overlong forms, no surrogates,
    // nothing above U+10FFFF, no sequence cut off at the end.
    static bool isValid(QByteArrayView bytes);

    // The length of the sequence that a lead byte announces; 1 for a byte
    // that cannot start a longer one (ASCII, continuation or invalid bytes).
    static qsizetype sequenceLength(uchar lead);

    // Where a sequence begins that the end of bytes leaves incomplete; the
    // size of bytes when nothing needs to wait for more.
    static qsizetype incompleteTail(QByteArrayView bytes);

    // The text of bytes. Each invalid byte becomes U+FFFD. Unlike
    // QString::fromUtf8(), a byte order mark at the start is kept as U+FEFF,
    // so text -> UTF-8 -> text gives back every character.
    static QString toText(QByteArrayView bytes);
};
