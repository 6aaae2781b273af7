/*
 * Encodes and decodes property bags as bytes: a header with magic, version and entry count, then
 * entries made of a 16-bit key length, the key, a type byte and the value. Numbers are
 * little-endian, and strings and byte arrays carry a 32-bit length in front. Reading an entry
 * checks it and records in a BagEntry where key and value lie; valueOf builds the value from that
 * record later. Appending fills the same record, so an entry just written can be looked up like
 * one that was read. Offsets count from the start of the buffer passed in, so a record goes with
 * that buffer alone.
 */
#include "core/project/bagcodec.h"

#include "core/text/utf8.h"

#include <QStringEncoder>
#include <QtEndian>

#include <cstring>

namespace {

constexpr char Magic[4] = {'K', 'B', 'A', 'G'};
constexpr qsizetype VersionOffset = 4;
constexpr qsizetype CountOffset = 5;
constexpr qsizetype MinEntrySize = 4; // key length, empty key, type, Boolean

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

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Appends text as UTF-8 after a 32-bit length; false when it is too long.
bool appendText(QByteArray &out, const QString &text, BagEntry *e)
{
    const qsizetype lengthAt = out.size();
    // Makes room for the worst case, three UTF-8 bytes per UTF-16 unit (a surrogate pair takes
    // four for its two), so the text is encoded in place without a temporary. One "é" reserves 4 +
    // 3 bytes, uses 4 + 2, and the rest is cut off below.
    out.resize(lengthAt + 4 + text.size() * 3);
    char *begin = out.data() + lengthAt + 4;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype length = encoder.appendToBuffer(begin, text) - begin;
    // Leaves the enlarged buffer behind; appendEntry cuts it back to where the entry began.
    if (quint64(length) > BagCodec::MaxValueSize)
        return false;
    out.resize(lengthAt + 4 + length);
    qToLittleEndian(quint32(length), out.data() + lengthAt);
    e->valueOffset = lengthAt + 4;
    e->valueSize = quint32(length);
    return true;
}

bool appendBytes(QByteArray &out, const QByteArray &bytes, BagEntry *e)
{
    if (quint64(bytes.size()) > BagCodec::MaxValueSize)
        return false;
    appendU32(out, quint32(bytes.size()));
    // Taken after the length has been written, so it points at the first byte of the value.
    e->valueOffset = out.size();
    e->valueSize = quint32(bytes.size());
    out.append(bytes);
    return true;
}

// Reads a string or byte-array value at p: its length, then its bytes.
bool readSized(QByteArrayView buffer, qsizetype &p, qsizetype end, BagEntry *e, QByteArrayView key,
               QString *error)
{
    if (end - p < 4) {
        setError(error,
                 QStringLiteral("the length of \"%1\" is cut off").arg(BagCodec::keyText(key)));
        return false;
    }
    const quint32 length = qFromLittleEndian<quint32>(buffer.data() + p);
    p += 4;
    // At least 4 bytes were left before the length was read, so end - p is not negative and the
    // unsigned comparison holds for any 32-bit length.
    if (quint64(length) > quint64(end - p)) {
        setError(error, QStringLiteral("\"%1\" claims %2 bytes but only %3 follow")
                            .arg(BagCodec::keyText(key))
                            .arg(length)
                            .arg(end - p));
        return false;
    }
    // Checked while reading, so a damaged text is reported with its key. Byte arrays may hold
    // anything and are not checked.
    if (e->type == PropertyValue::Type::String && !Utf8::isValid(buffer.sliced(p, length))) {
        setError(
            error,
            QStringLiteral("the text of \"%1\" is not valid UTF-8").arg(BagCodec::keyText(key)));
        return false;
    }
    // p now stands at the first byte of the value; readEntry records that place and steps over the
    // value.
    e->valueSize = length;
    return true;
}

// Takes p by value and does not advance it; the caller moves on by valueSize. The decoded number
// goes into scalar, from which valueOf answers without decoding the bytes again.
bool readScalar(QByteArrayView buffer, qsizetype p, qsizetype end, BagEntry *e, QByteArrayView key,
                QString *error)
{
    if (e->type == PropertyValue::Type::Int) {
        if (end - p < 4) {
            setError(error,
                     QStringLiteral("the integer \"%1\" is cut off").arg(BagCodec::keyText(key)));
            return false;
        }
        e->scalar = qFromLittleEndian<qint32>(buffer.data() + p);
        e->valueSize = 4;
        return true;
    }
    if (end - p < 1) {
        setError(error,
                 QStringLiteral("the Boolean \"%1\" is cut off").arg(BagCodec::keyText(key)));
        return false;
    }
    const quint8 b = quint8(buffer[p]);
    // A byte such as 2 is an error here and is not taken as true.
    if (b > 1) {
        setError(
            error,
            QStringLiteral("the Boolean \"%1\" is neither 0 nor 1").arg(BagCodec::keyText(key)));
        return false;
    }
    e->scalar = b;
    e->valueSize = 1;
    return true;
}

} // namespace

bool BagCodec::hasMagic(QByteArrayView bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.data(), Magic, 4) == 0;
}

QByteArray BagCodec::emptyBag()
{
    QByteArray bytes;
    bytes.reserve(64);
    bytes.append(Magic, 4);
    bytes.append(char(EncodingVersion));
    appendU32(bytes, 0);
    return bytes;
}

bool BagCodec::readHeader(QByteArrayView bag, quint32 *count, QString *error)
{
    if (!hasMagic(bag)) {
        setError(error, QStringLiteral("the data is not a property bag"));
        return false;
    }
    // Tested after the magic, so short data of another kind is reported as no bag, and a bag that
    // ends early as cut off.
    if (bag.size() < HeaderSize) {
        setError(error, QStringLiteral("the header is cut off"));
        return false;
    }
    const quint8 version = quint8(bag[VersionOffset]);
    if (version != EncodingVersion) {
        setError(error,
                 QStringLiteral("the bag encoding version %1 is not supported").arg(version));
        return false;
    }
    *count = qFromLittleEndian<quint32>(bag.data() + CountOffset);
    // Checked here, so a forged count cannot make the reader allocate.
    if (quint64(*count) > quint64((bag.size() - HeaderSize) / MinEntrySize)) {
        // With 10 bytes after the header at most 10 / 4 = 2 entries fit, so a count of 3 is
        // refused before any entry is read.
        setError(error, QStringLiteral("%1 entries are announced but only %2 bytes follow")
                            .arg(*count)
                            .arg(bag.size() - HeaderSize));
        return false;
    }
    return true;
}

// Overwrites the count in place, which works because its width is fixed. bagBegin is where the bag
// starts, so a bag inside a larger buffer can be updated too; its header must already be there.
void BagCodec::writeCount(QByteArray &buffer, qsizetype bagBegin, quint32 count)
{
    qToLittleEndian(count, buffer.data() + bagBegin + CountOffset);
}

// Reads the entry at p and moves p behind it. On failure p may be left inside the entry, so the
// caller cannot go on to the next one. The ordinal serves the messages raised before the key is
// known.
bool BagCodec::readEntry(QByteArrayView buffer, qsizetype &p, qsizetype end, qsizetype ordinal,
                         BagEntry *e, QString *error)
{
    // Limits are tested as the distance left to end, before the bytes are touched, so an entry
    // cannot run into what follows the bag in the buffer.
    if (end - p < 2) {
        setError(error, QStringLiteral("entry %1 is cut off").arg(ordinal));
        return false;
    }
    e->keySize = qFromLittleEndian<quint16>(buffer.data() + p);
    p += 2;
    if (end - p < e->keySize) {
        setError(error, QStringLiteral("the key of entry %1 is cut off").arg(ordinal));
        return false;
    }
    if (!Utf8::isValid(buffer.sliced(p, e->keySize))) {
        setError(error, QStringLiteral("the key of entry %1 is not valid UTF-8").arg(ordinal));
        return false;
    }
    e->keyOffset = p;
    p += e->keySize;
    const QByteArrayView key = keyOf(buffer, *e);
    if (end - p < 1) {
        setError(error,
                 QStringLiteral("the type of \"%1\" is cut off").arg(BagCodec::keyText(key)));
        return false;
    }
    const quint8 tag = quint8(buffer[p++]);
    e->type = PropertyValue::Type(tag);
    bool ok = false;
    switch (e->type) {
    case PropertyValue::Type::String:
    case PropertyValue::Type::Bytes:
        ok = readSized(buffer, p, end, e, key, error);
        break;
    case PropertyValue::Type::Int:
    case PropertyValue::Type::Bool:
        ok = readScalar(buffer, p, end, e, key, error);
        break;
    // A stored None is refused like an unknown tag, which matches appendEntry: it does not write
    // None either.
    case PropertyValue::Type::None:
    default:
        setError(
            error,
            QStringLiteral("\"%1\" has the unknown type %2").arg(BagCodec::keyText(key)).arg(tag));
        break;
    }
    if (!ok) {
        // Marks the record as holding no value, since some of its fields may have been filled
        // already.
        e->type = PropertyValue::Type::None;
        return false;
    }
    // For the key "a" with an integer at offset 0, the key length ends at 2, the key at 3 and the
    // type at 4, so the value lies at 4 and p becomes 8.
    e->valueOffset = p;
    p += e->valueSize;
    return true;
}

// Appends one entry completely or not at all. It neither looks for an equal key already present
// nor raises the count in the header; both are left to the caller, with writeCount for the latter.
bool BagCodec::appendEntry(QByteArray &out, QByteArrayView key, const PropertyValue &value,
                           BagEntry *e)
{
    const qsizetype start = out.size();
    appendU16(out, quint16(key.size()));
    e->keyOffset = out.size();
    e->keySize = quint16(key.size());
    out.append(key.data(), key.size());
    e->type = value.type();
    out.append(char(e->type));
    bool ok = true;
    switch (e->type) {
    case PropertyValue::Type::String:
        ok = appendText(out, value.toString(), e);
        break;
    case PropertyValue::Type::Bytes:
        ok = appendBytes(out, value.toByteArray(), e);
        break;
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
        ok = false;
        break;
    }
    // Key and type were written before the value was refused, so the buffer goes back to its old
    // length; the record then describes nothing.
    if (!ok)
        out.truncate(start);
    return ok;
}

PropertyValue BagCodec::valueOf(QByteArrayView buffer, const BagEntry &e)
{
    const QByteArrayView bytes = buffer.sliced(e.valueOffset, e.valueSize);
    switch (e.type) {
    case PropertyValue::Type::String:
        return PropertyValue(Utf8::toText(bytes));
    case PropertyValue::Type::Int:
        return PropertyValue(e.scalar);
    case PropertyValue::Type::Bool:
        return PropertyValue(e.scalar != 0);
    case PropertyValue::Type::Bytes:
        // Copies the bytes, so the value does not depend on the buffer afterwards.
        return PropertyValue(bytes.toByteArray());
    case PropertyValue::Type::None:
        break;
    }
    return PropertyValue();
}

// The view points into the buffer and holds only until the buffer is changed or freed.
QByteArrayView BagCodec::keyOf(QByteArrayView buffer, const BagEntry &e)
{
    return buffer.sliced(e.keyOffset, e.keySize);
}

QString BagCodec::keyText(QByteArrayView key)
{
    return Utf8::toText(key);
}
