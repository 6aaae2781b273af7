#pragma once

#include "core/project/propertyvalue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Where one entry of an encoded bag lies in the buffer that holds it.
struct BagEntry
{
    qsizetype keyOffset = 0;   // first byte of the key after its length field
    qsizetype valueOffset = 0; // first byte of the value after its length field
    quint32 valueSize = 0;     // bytes of the value (4 for integers, 1 for Booleans)
    qint32 scalar = 0;         // decoded integer or Boolean
    quint16 keySize = 0;
    PropertyValue::Type type = PropertyValue::Type::None;

    qsizetype start() const { return keyOffset - 2; }
    qsizetype end() const { return valueOffset + valueSize; }
};

// The wire form of a property bag (docs/project-file-format.md): a header
// (magic, encoding version, entry count) and the entries, each a key and a
// typed value, all lengths little-endian. Reading is strict: every length is
// checked against the bytes present, every text must be strict UTF-8.
class BagCodec
{
public:
    static constexpr quint8 EncodingVersion = 1;
    static constexpr qsizetype HeaderSize = 9; // magic, version, entry count
    static constexpr qsizetype MaxKeySize = 0xFFFF;
    static constexpr quint64 MaxValueSize = 0xFFFFFFFFu;

    // Whether bytes begin with the magic.
    static bool hasMagic(QByteArrayView bytes);
    // The encoding of a bag without entries.
    static QByteArray emptyBag();
    // Checks the header of bag and gives the entry count it announces, which
    // is known to fit into the bytes that follow; fails with a reason.
    static bool readHeader(QByteArrayView bag, quint32 *count, QString *error);
    // Stores count into the header of the bag that starts at bagBegin.
    static void writeCount(QByteArray &buffer, qsizetype bagBegin, quint32 count);

    // Reads the entry at p (an offset into buffer, which is read up to end)
    // and moves p past it. ordinal (1-based) names the entry in the reason
    // given on failure.
    static bool readEntry(QByteArrayView buffer, qsizetype &p, qsizetype end, qsizetype ordinal,
                          BagEntry *entry, QString *error);
    // Appends the entry key = value to out and describes where it went.
    // Fails, appending nothing, for a value of type None or one longer than
    // MaxValueSize bytes.
    static bool appendEntry(QByteArray &out, QByteArrayView key, const PropertyValue &value,
                            BagEntry *entry);
    // The value of entry, read from the buffer that holds it.
    static PropertyValue valueOf(QByteArrayView buffer, const BagEntry &entry);
    // The key of entry as bytes and as text.
    static QByteArrayView keyOf(QByteArrayView buffer, const BagEntry &entry);
    static QString keyText(QByteArrayView key);
};
