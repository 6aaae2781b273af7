#include "propertybag.h"

#include <QHashFunctions>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <QtEndian>

#include <cstring>

namespace {

constexpr char Magic[4] = {'K', 'B', 'A', 'G'};
constexpr qsizetype CountOffset = 5;  // after the magic and the version byte
constexpr qsizetype HeaderSize = 9;   // magic, version, entry count
constexpr qsizetype MinEntrySize = 4; // key length, empty key, type, Boolean
constexpr qsizetype LinearLimit = 16; // bags up to this size are searched in order
constexpr qsizetype MaxKeySize = 0xFFFF;
constexpr quint64 MaxValueSize = 0xFFFFFFFFu;

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(const uchar *p, qsizetype n)
{
    qsizetype i = 0;
    while (i < n) {
        // Project text is mostly ASCII: skip it eight bytes at a time.
        while (n - i >= 8) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i < len)
            return false;
        for (int k = 1; k < len; ++k) {
            const uchar cc = p[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            return false;
        i += len;
    }
    return true;
}

// A lookup or write name as UTF-8 bytes; names given as UTF-8 are not copied.
class Utf8Key
{
public:
    explicit Utf8Key(QAnyStringView name)
    {
        name.visit([this](auto s) { set(s); });
    }
    QByteArrayView view() const { return m_view; }

private:
    void set(QUtf8StringView s) { m_view = QByteArrayView(s.data(), s.size()); }
    void set(QLatin1StringView s)
    {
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
    void set(QStringView s)
    {
        m_storage.resize(s.size() * 3);
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        char *end = encoder.appendToBuffer(m_storage.data(), s);
        m_view = QByteArrayView(m_storage.data(), end - m_storage.data());
    }

    QVarLengthArray<char, 64> m_storage;
    QByteArrayView m_view;
};

QString keyText(QByteArrayView key)
{
    return QString::fromUtf8(key);
}

quint16 readU16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 readU32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

void appendU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void appendU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

size_t hashKey(QByteArrayView key)
{
    // A per-process seed keeps crafted keys from colliding on purpose.
    static const size_t seed = QHashSeed::globalSeed();
    return qHashBits(key.data(), size_t(key.size()), seed);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

PropertyBag::PropertyBag() = default;
PropertyBag::~PropertyBag() = default;
PropertyBag::PropertyBag(const PropertyBag &) = default;
PropertyBag::PropertyBag(PropertyBag &&) noexcept = default;
PropertyBag &PropertyBag::operator=(const PropertyBag &) = default;
PropertyBag &PropertyBag::operator=(PropertyBag &&) noexcept = default;

bool PropertyBag::hasMagic(QByteArrayView bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.data(), Magic, 4) == 0;
}

bool PropertyBag::WriteProperty(QAnyStringView name, const PropertyValue &value)
{
    const Utf8Key key(name);
    if (key.view().size() > MaxKeySize)
        return false;
    qsizetype index = find(key.view());
    if (value.isNone()) {
        if (index >= 0) {
            makeWritable();
            removeEntry(index);
        }
        return true;
    }
    makeWritable();
    if (index >= 0) {
        QByteArray bytes;
        Entry fresh;
        if (!encodeEntry(bytes, key.view(), value, &fresh))
            return false;
        replaceEntry(index, bytes, fresh);
        return true;
    }
    Entry fresh;
    if (!encodeEntry(m_buffer, key.view(), value, &fresh))
        return false;
    m_entries.push_back(fresh);
    m_end = m_buffer.size();
    insertIntoIndex(qsizetype(m_entries.size()) - 1);
    storeCount();
    return true;
}

bool PropertyBag::WriteProperty(QAnyStringView name, const PropertyValue &value,
                                const PropertyValue &defaultValue)
{
    if (value == defaultValue)
        return WriteProperty(name, PropertyValue());
    return WriteProperty(name, value);
}

PropertyValue PropertyBag::ReadProperty(QAnyStringView name,
                                        const PropertyValue &defaultValue) const
{
    const qsizetype index = find(Utf8Key(name).view());
    return index >= 0 ? decode(m_entries[size_t(index)]) : defaultValue;
}

bool PropertyBag::contains(QAnyStringView name) const
{
    return find(Utf8Key(name).view()) >= 0;
}

PropertyValue::Type PropertyBag::typeOf(QAnyStringView name) const
{
    const qsizetype index = find(Utf8Key(name).view());
    return index >= 0 ? m_entries[size_t(index)].type : PropertyValue::Type::None;
}

QString PropertyBag::keyAt(int i) const
{
    if (i < 0 || i >= count())
        return QString();
    return keyText(keyOf(m_entries[size_t(i)]));
}

QByteArray PropertyBag::Contents() const
{
    if (m_buffer.isEmpty()) {
        QByteArray empty(Magic, 4);
        empty.append(char(EncodingVersion));
        appendU32(empty, 0);
        return empty;
    }
    if (m_begin == 0 && m_end == m_buffer.size())
        return m_buffer;
    return m_buffer.mid(m_begin, m_end - m_begin);
}

bool PropertyBag::setContents(const QByteArray &bytes, QString *error)
{
    const int depth = m_depth;
    clear();
    m_depth = depth;
    m_buffer = bytes;
    if (!parse(0, bytes.size(), error)) {
        clear();
        m_depth = depth;
        return false;
    }
    return true;
}

bool PropertyBag::ReadBag(QAnyStringView name, PropertyBag *bag, QString *error) const
{
    Q_ASSERT(bag && bag != this);
    if (!bag || bag == this)
        return false;
    const Utf8Key key(name);
    const qsizetype index = find(key.view());
    if (index < 0) {
        setError(error, QStringLiteral("the key \"%1\" is missing").arg(keyText(key.view())));
        return false;
    }
    const Entry &e = m_entries[size_t(index)];
    if (e.type != PropertyValue::Type::Bytes) {
        setError(error, QStringLiteral("the key \"%1\" has the type %2 instead of %3")
                            .arg(keyText(key.view()), PropertyValue::typeName(e.type),
                                 PropertyValue::typeName(PropertyValue::Type::Bytes)));
        return false;
    }
    bag->clear();
    if (m_depth >= MaxDepth) {
        setError(error, QStringLiteral("the bag \"%1\" is nested deeper than %2 levels")
                            .arg(keyText(key.view()))
                            .arg(MaxDepth));
        return false;
    }
    bag->m_depth = m_depth + 1;
    bag->m_buffer = m_buffer;
    QString reason;
    if (!bag->parse(e.valueOffset, entryEnd(e), &reason)) {
        bag->clear();
        bag->m_depth = m_depth + 1;
        setError(error, keyText(key.view()) + QStringLiteral(": ") + reason);
        return false;
    }
    return true;
}

bool PropertyBag::parse(qsizetype begin, qsizetype end, QString *error)
{
    const qsizetype size = end - begin;
    const char *data = m_buffer.constData();
    if (!hasMagic(QByteArrayView(data + begin, size))) {
        setError(error, QStringLiteral("the data is not a property bag"));
        return false;
    }
    if (size < HeaderSize) {
        setError(error, QStringLiteral("the header is cut off"));
        return false;
    }
    const quint8 version = quint8(data[begin + 4]);
    if (version != EncodingVersion) {
        setError(error,
                 QStringLiteral("the bag encoding version %1 is not supported").arg(version));
        return false;
    }
    const quint32 count = readU32(data + begin + CountOffset);
    // Checked before reserving, so a forged count cannot allocate anything.
    if (quint64(count) > quint64((size - HeaderSize) / MinEntrySize)) {
        setError(error, QStringLiteral("%1 entries are announced but only %2 bytes follow")
                            .arg(count)
                            .arg(size - HeaderSize));
        return false;
    }
    m_entries.reserve(count);
    qsizetype p = begin + HeaderSize;
    for (quint32 i = 0; i < count; ++i) {
        Entry e;
        if (!parseEntry(p, end, qsizetype(i) + 1, &e, error))
            return false;
        m_entries.push_back(e);
    }
    if (p != end) {
        setError(error, QStringLiteral("%1 byte(s) follow the last entry").arg(end - p));
        return false;
    }
    m_begin = begin;
    m_end = end;
    QString duplicate;
    if (count <= LinearLimit) {
        for (size_t i = 1; i < m_entries.size() && duplicate.isEmpty(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (keyOf(m_entries[i]) == keyOf(m_entries[j])) {
                    duplicate = keyText(keyOf(m_entries[i]));
                    break;
                }
            }
        }
    } else {
        buildIndex(&duplicate);
    }
    if (!duplicate.isEmpty()) {
        setError(error, QStringLiteral("the key \"%1\" occurs twice").arg(duplicate));
        return false;
    }
    return true;
}

bool PropertyBag::parseEntry(qsizetype &p, qsizetype end, qsizetype ordinal, Entry *e,
                             QString *error) const
{
    const char *data = m_buffer.constData();
    if (end - p < 2) {
        setError(error, QStringLiteral("entry %1 is cut off").arg(ordinal));
        return false;
    }
    e->keySize = readU16(data + p);
    p += 2;
    if (end - p < e->keySize) {
        setError(error, QStringLiteral("the key of entry %1 is cut off").arg(ordinal));
        return false;
    }
    if (!isValidUtf8(reinterpret_cast<const uchar *>(data + p), e->keySize)) {
        setError(error, QStringLiteral("the key of entry %1 is not valid UTF-8").arg(ordinal));
        return false;
    }
    e->keyOffset = p;
    p += e->keySize;
    const QByteArrayView key(data + e->keyOffset, e->keySize);
    if (end - p < 1) {
        setError(error, QStringLiteral("the type of \"%1\" is cut off").arg(keyText(key)));
        return false;
    }
    const quint8 tag = quint8(data[p++]);
    switch (PropertyValue::Type(tag)) {
    case PropertyValue::Type::String:
    case PropertyValue::Type::Bytes: {
        if (end - p < 4) {
            setError(error, QStringLiteral("the length of \"%1\" is cut off").arg(keyText(key)));
            return false;
        }
        const quint32 length = readU32(data + p);
        p += 4;
        if (quint64(length) > quint64(end - p)) {
            setError(error, QStringLiteral("\"%1\" claims %2 bytes but only %3 follow")
                                .arg(keyText(key))
                                .arg(length)
                                .arg(end - p));
            return false;
        }
        if (tag == quint8(PropertyValue::Type::String) &&
            !isValidUtf8(reinterpret_cast<const uchar *>(data + p), length)) {
            setError(error,
                     QStringLiteral("the text of \"%1\" is not valid UTF-8").arg(keyText(key)));
            return false;
        }
        e->valueSize = length;
        break;
    }
    case PropertyValue::Type::Int:
        if (end - p < 4) {
            setError(error, QStringLiteral("the integer \"%1\" is cut off").arg(keyText(key)));
            return false;
        }
        e->scalar = qFromLittleEndian<qint32>(data + p);
        e->valueSize = 4;
        break;
    case PropertyValue::Type::Bool: {
        if (end - p < 1) {
            setError(error, QStringLiteral("the Boolean \"%1\" is cut off").arg(keyText(key)));
            return false;
        }
        const quint8 b = quint8(data[p]);
        if (b > 1) {
            setError(error,
                     QStringLiteral("the Boolean \"%1\" is neither 0 nor 1").arg(keyText(key)));
            return false;
        }
        e->scalar = b;
        e->valueSize = 1;
        break;
    }
    default:
        setError(error,
                 QStringLiteral("\"%1\" has the unknown type %2").arg(keyText(key)).arg(tag));
        return false;
    }
    e->type = PropertyValue::Type(tag);
    e->valueOffset = p;
    p += e->valueSize;
    return true;
}

QByteArrayView PropertyBag::keyOf(const Entry &e) const
{
    return QByteArrayView(m_buffer.constData() + e.keyOffset, e.keySize);
}

qsizetype PropertyBag::find(QByteArrayView key) const
{
    const qsizetype n = qsizetype(m_entries.size());
    if (n == 0)
        return -1;
    // Readers ask for keys in the order they were written ("Item1", "Item2",
    // ...), so the entry after the last hit is tried first.
    if (m_hint < n && keyOf(m_entries[size_t(m_hint)]) == key)
        return m_hint++;
    if (n <= LinearLimit) {
        for (qsizetype i = 0; i < n; ++i) {
            if (keyOf(m_entries[size_t(i)]) == key) {
                m_hint = i + 1;
                return i;
            }
        }
        return -1;
    }
    if (m_slots.empty())
        buildIndex(nullptr);
    const size_t mask = m_slots.size() - 1;
    for (size_t s = hashKey(key) & mask; m_slots[s] >= 0; s = (s + 1) & mask) {
        const qsizetype i = m_slots[s];
        if (keyOf(m_entries[size_t(i)]) == key) {
            m_hint = i + 1;
            return i;
        }
    }
    return -1;
}

bool PropertyBag::buildIndex(QString *duplicate) const
{
    size_t slots = 32;
    while (slots < m_entries.size() * 2)
        slots *= 2;
    m_slots.assign(slots, -1);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!insertIntoIndex(qsizetype(i))) {
            if (duplicate)
                *duplicate = keyText(keyOf(m_entries[i]));
            return false;
        }
    }
    return true;
}

bool PropertyBag::insertIntoIndex(qsizetype entryIndex) const
{
    if (m_slots.empty())
        return true; // built on the first lookup that needs it
    if (m_entries.size() * 2 > m_slots.size())
        return buildIndex(nullptr);
    const QByteArrayView key = keyOf(m_entries[size_t(entryIndex)]);
    const size_t mask = m_slots.size() - 1;
    size_t s = hashKey(key) & mask;
    for (; m_slots[s] >= 0; s = (s + 1) & mask) {
        if (keyOf(m_entries[size_t(m_slots[s])]) == key)
            return false;
    }
    m_slots[s] = qint32(entryIndex);
    return true;
}

PropertyValue PropertyBag::decode(const Entry &e) const
{
    const char *p = m_buffer.constData() + e.valueOffset;
    switch (e.type) {
    case PropertyValue::Type::String:
        return PropertyValue(QString::fromUtf8(p, e.valueSize));
    case PropertyValue::Type::Int:
        return PropertyValue(e.scalar);
    case PropertyValue::Type::Bool:
        return PropertyValue(e.scalar != 0);
    case PropertyValue::Type::Bytes:
        return PropertyValue(QByteArray(p, e.valueSize));
    case PropertyValue::Type::None:
        break;
    }
    return PropertyValue();
}

void PropertyBag::makeWritable()
{
    if (m_buffer.isEmpty()) {
        m_buffer.reserve(64);
        m_buffer.append(Magic, 4);
        m_buffer.append(char(EncodingVersion));
        appendU32(m_buffer, 0);
        m_begin = 0;
        m_end = m_buffer.size();
        return;
    }
    if (m_begin == 0 && m_end == m_buffer.size())
        return;
    // A bag read from its parent's buffer gets bytes of its own.
    const qsizetype shift = m_begin;
    m_buffer = m_buffer.mid(m_begin, m_end - m_begin);
    for (Entry &e : m_entries) {
        e.keyOffset -= shift;
        e.valueOffset -= shift;
    }
    m_begin = 0;
    m_end = m_buffer.size();
}

bool PropertyBag::encodeEntry(QByteArray &out, QByteArrayView key, const PropertyValue &value,
                              Entry *e) const
{
    const qsizetype start = out.size();
    appendU16(out, quint16(key.size()));
    e->keyOffset = out.size();
    e->keySize = quint16(key.size());
    out.append(key.data(), key.size());
    e->type = value.type();
    out.append(char(e->type));
    switch (e->type) {
    case PropertyValue::Type::String: {
        const QString text = value.toString();
        const qsizetype lengthAt = out.size();
        out.resize(lengthAt + 4 + text.size() * 3);
        char *begin = out.data() + lengthAt + 4;
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        char *end = encoder.appendToBuffer(begin, text);
        const qsizetype length = end - begin;
        if (quint64(length) > MaxValueSize) {
            out.truncate(start);
            return false;
        }
        out.resize(lengthAt + 4 + length);
        qToLittleEndian(quint32(length), out.data() + lengthAt);
        e->valueOffset = lengthAt + 4;
        e->valueSize = quint32(length);
        break;
    }
    case PropertyValue::Type::Bytes: {
        const QByteArray bytes = value.toByteArray();
        if (quint64(bytes.size()) > MaxValueSize) {
            out.truncate(start);
            return false;
        }
        appendU32(out, quint32(bytes.size()));
        e->valueOffset = out.size();
        e->valueSize = quint32(bytes.size());
        out.append(bytes);
        break;
    }
    case PropertyValue::Type::Int:
        e->scalar = value.toInt();
        e->valueOffset = out.size();
        e->valueSize = 4;
        appendU32(out, quint32(e->scalar));
        break;
    case PropertyValue::Type::Bool:
        e->scalar = value.toBool() ? 1 : 0;
        e->valueOffset = out.size();
        e->valueSize = 1;
        out.append(char(e->scalar));
        break;
    case PropertyValue::Type::None:
        out.truncate(start);
        return false;
    }
    return true;
}

void PropertyBag::replaceEntry(qsizetype index, const QByteArray &bytes, const Entry &fresh)
{
    Entry &old = m_entries[size_t(index)];
    const qsizetype start = entryStart(old);
    const qsizetype oldSize = entryEnd(old) - start;
    m_buffer.replace(start, oldSize, bytes);
    const qsizetype delta = bytes.size() - oldSize;
    old = fresh;
    old.keyOffset += start;
    old.valueOffset += start;
    for (size_t j = size_t(index) + 1; j < m_entries.size(); ++j) {
        m_entries[j].keyOffset += delta;
        m_entries[j].valueOffset += delta;
    }
    m_end = m_buffer.size();
}

void PropertyBag::removeEntry(qsizetype index)
{
    const Entry &old = m_entries[size_t(index)];
    const qsizetype start = entryStart(old);
    const qsizetype size = entryEnd(old) - start;
    m_buffer.remove(start, size);
    m_entries.erase(m_entries.begin() + index);
    for (size_t j = size_t(index); j < m_entries.size(); ++j) {
        m_entries[j].keyOffset -= size;
        m_entries[j].valueOffset -= size;
    }
    m_slots.clear();
    m_hint = 0;
    m_end = m_buffer.size();
    storeCount();
}

void PropertyBag::storeCount()
{
    qToLittleEndian(quint32(m_entries.size()), m_buffer.data() + CountOffset);
}

void PropertyBag::clear()
{
    m_buffer.clear();
    m_begin = 0;
    m_end = 0;
    m_entries.clear();
    m_slots.clear();
    m_hint = 0;
    m_depth = 1;
}
