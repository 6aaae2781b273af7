#include "terminalescapes.h"

#include <cstring>

namespace TerminalEscapes {

namespace {

constexpr char Esc = '\x1b';
constexpr char Bel = '\x07';

// The offset just past the CSI sequence whose "[" is at i - 1.
qsizetype skipCsi(QByteArrayView bytes, qsizetype i)
{
    // Parameter and intermediate bytes, then one final byte in 0x40..0x7e.
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i++]);
        if (c >= 0x40 && c <= 0x7e)
            break;
    }
    return i;
}

// The offset just past the OSC sequence whose "]" is at i - 1.
qsizetype skipOsc(QByteArrayView bytes, qsizetype i)
{
    while (i < bytes.size()) {
        if (bytes[i] == Bel)
            return i + 1;
        if (bytes[i] == Esc && i + 1 < bytes.size() && bytes[i + 1] == '\\')
            return i + 2;
        ++i;
    }
    return i;
}

} // namespace

bool present(QByteArrayView bytes)
{
    return !bytes.isEmpty() && std::memchr(bytes.data(), Esc, size_t(bytes.size())) != nullptr;
}

QByteArray strip(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (bytes[i] != Esc) {
            out.append(bytes[i++]);
            continue;
        }
        if (i + 1 >= bytes.size())
            break;
        const char kind = bytes[i + 1];
        if (kind == '[')
            i = skipCsi(bytes, i + 2);
        else if (kind == ']')
            i = skipOsc(bytes, i + 2);
        else
            i += 2;
    }
    return out;
}

} // namespace TerminalEscapes
