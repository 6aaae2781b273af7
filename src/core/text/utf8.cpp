#include "core/text/utf8.h"

#include <QStringDecoder>

#include <cstring>

namespace {

// Bytes below 0x80 in all eight bytes of a word.
bool isAsciiWord(const uchar *p)
{
    quint64 word;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ULL) == 0;
}

// The code point of the sequence of len bytes at p, or -1 when a byte after
// the lead is not a continuation byte.
qint32 codePoint(const uchar *p, qsizetype len)
{
    static constexpr uchar LeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    quint32 cp = p[0] & LeadMask[len];
    for (qsizetype k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    return qint32(cp);
}

// Whether cp is what a sequence of len bytes may carry: the shortest form,
// not a surrogate, at most U+10FFFF.
bool isAllowed(qint32 cp, qsizetype len)
{
    if (len == 3)
        return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
    if (len == 4)
        return cp >= 0x10000 && cp <= 0x10FFFF;
    return true; // two-byte lead bytes 0xC2..0xDF exclude overlong forms
}

} // namespace

qsizetype Utf8::sequenceLength(uchar lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool Utf8::isValid(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Project text is mostly ASCII: skip it eight bytes at a time.
        while (n - i >= 8 && isAsciiWord(p + i))
            i += 8;
        if (i >= n)
            break;
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const qsizetype len = sequenceLength(p[i]);
        if (len == 1 || n - i < len)
            return false;
        const qint32 cp = codePoint(p + i, len);
        if (cp < 0 || !isAllowed(cp, len))
            return false;
        i += len;
    }
    return true;
}

qsizetype Utf8::incompleteTail(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const uchar byte = uchar(bytes[n - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        return sequenceLength(byte) > back ? n - back : n;
    }
    return n;
}

QString Utf8::toText(QByteArrayView bytes)
{
    // QString::fromUtf8() differs only in dropping a leading byte order mark,
    // and it is the faster of the two.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}
