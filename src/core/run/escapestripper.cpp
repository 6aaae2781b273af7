#include "core/run/escapestripper.h"

#include <cstring>

QByteArray EscapeStripper::strip(QByteArrayView bytes)
{
    QByteArray kept;
    kept.reserve(bytes.size());
    const char *data = bytes.data();
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (!m_parser.inSequence()) {
            // Copy up to the next ESC at once.
            const void *found = std::memchr(data + i, EscapeParser::Esc, size_t(bytes.size() - i));
            const qsizetype escape = found ? static_cast<const char *>(found) - data : bytes.size();
            kept.append(bytes.sliced(i, escape - i));
            i = escape;
            if (i == bytes.size())
                break;
        }
        if (m_parser.feed(bytes[i]) == EscapeParser::Result::Text)
            kept.append(bytes[i]); // the line feed that ended a cut-off sequence
        ++i;
    }
    return kept;
}
