#include "core/diagnostics/terminalescapes.h"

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
    stripInto(bytes, out);
    return out;
}

void stripInto(QByteArrayView bytes, QByteArray &out)
{
    // Written through one pointer and cut to size once: a coloured line has
    // a dozen pieces, and an append per piece cost more than the copying.
    out.resize(bytes.size());
    char *to = out.data();
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // The text up to the next escape goes over in one piece.
        const auto *esc = static_cast<const char *>(std::memchr(data + i, Esc, size_t(size - i)));
        const qsizetype next = esc ? esc - data : size;
        std::memcpy(to, data + i, size_t(next - i));
        to += next - i;
        if (next + 1 >= size)
            break;
        const char kind = data[next + 1];
        if (kind == '[')
            i = skipCsi(bytes, next + 2);
        else if (kind == ']')
            i = skipOsc(bytes, next + 2);
        else
            i = next + 2;
    }
    out.resize(to - out.constData());
}

} // namespace TerminalEscapes
