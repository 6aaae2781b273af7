/*
 * Picks a conversion by the form of the name, so that keys can be compared as plain UTF-8 bytes.
 */
#include "core/project/utf8key.h"

#include <QStringEncoder>

Utf8Key::Utf8Key(QAnyStringView name)
{
    name.visit([this](auto s) { set(s); });
}

void Utf8Key::set(QUtf8StringView s)
{
    m_view = QByteArrayView(s.data(), s.size());
}

void Utf8Key::set(QLatin1StringView s)
{
    // Latin-1 needs at most two bytes per character: 0xE9 becomes 0xC3 0xA9.
    m_storage.resize(s.size() * 2);
    char *out = m_storage.data();
    for (char ch : s) {
        const uchar c = uchar(ch);
        if (c < 0x80) {
            *out++ = char(c);
        } else {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    m_view = QByteArrayView(m_storage.data(), out - m_storage.data());
}

void Utf8Key::set(QStringView s)
{
    // One UTF-16 unit needs at most three bytes; a surrogate pair takes four for two units.
    m_storage.resize(s.size() * 3);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    char *end = encoder.appendToBuffer(m_storage.data(), s);
    m_view = QByteArrayView(m_storage.data(), end - m_storage.data());
}
