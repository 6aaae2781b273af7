#pragma once

#include "core/project/bagcodec.h"
#include "core/project/propertyvalue.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

class TextPool;

// A keyed store of typed values that turns its whole content into bytes and is
// filled again from such bytes (BagCodec holds the encoding). Keys keep the
// order in which they were first written, so the same writes always give the
// same bytes.
//
// A bag filled by setContents() or ReadBag() holds its bytes, not decoded
// values: values are decoded when read, and a nested bag read with ReadBag()
// shares its parent's buffer instead of copying it. Reading is strict: every
// length is checked against the bytes present before anything is allocated.
//
// Not thread-safe: lookups update a position hint even in const functions.
class PropertyBag
{
public:
    // Bags nested deeper than this are refused by ReadBag(). A project needs
    // eight levels (file, content, collection, compiler, its parameters,
    // parameter, its values, value).
    static constexpr int MaxDepth = 16;
    static constexpr quint8 EncodingVersion = BagCodec::EncodingVersion;

    PropertyBag();
    ~PropertyBag();
    PropertyBag(const PropertyBag &);
    PropertyBag(PropertyBag &&) noexcept;
    PropertyBag &operator=(const PropertyBag &);
    PropertyBag &operator=(PropertyBag &&) noexcept;

    // Stores value under name, replacing a value stored before (which keeps
    // its position). Storing nothing (a PropertyValue of type None) removes the
    // name. Returns false, and changes nothing, when the name is longer than
    // 65535 bytes or a value longer than 4 GiB - 1 bytes in UTF-8.
    bool WriteProperty(QAnyStringView name, const PropertyValue &value);
    // As above, but when value equals defaultValue nothing is stored for the
    // name (a value stored before under it is removed).
    bool WriteProperty(QAnyStringView name, const PropertyValue &value,
                       const PropertyValue &defaultValue);
    // The value stored under name (compared exactly, case-sensitive), or
    // defaultValue when there is none.
    PropertyValue ReadProperty(QAnyStringView name,
                               const PropertyValue &defaultValue = PropertyValue()) const;
    // The type stored under name (None when missing); when it is a string,
    // text is set to it, decoded through pool, which must not outlive this
    // bag's buffer.
    PropertyValue::Type ReadText(QAnyStringView name, QString *text, TextPool &pool) const;

    // The serialized bytes of everything stored.
    QByteArray Contents() const;
    // Replaces everything stored by what bytes describe. On failure the bag is
    // left empty and error (if given) says what is wrong. The bag keeps its
    // nesting depth.
    bool setContents(const QByteArray &bytes, QString *error);
    // Fills bag from the byte-array value stored under name, as a bag one
    // level deeper than this one, sharing this bag's buffer. Fails with a
    // reason when the name is missing, holds another type, the bytes are not a
    // valid bag, or the nesting would exceed MaxDepth.
    bool ReadBag(QAnyStringView name, PropertyBag *bag, QString *error) const;

    bool contains(QAnyStringView name) const;
    // PropertyValue::Type::None when the name is missing.
    PropertyValue::Type typeOf(QAnyStringView name) const;
    int count() const { return int(m_entries.size()); }
    // The key at position i (0-based, in stored order).
    QString keyAt(int i) const;
    // The same as UTF-8 bytes, without a copy; empty when out of range.
    QByteArrayView keyBytesAt(int i) const
    {
        return i >= 0 && i < count() ? keyOf(m_entries[size_t(i)]) : QByteArrayView();
    }
    // Where this bag's encoded bytes lie (in a buffer it may share).
    QByteArrayView bytes() const
    {
        return QByteArrayView(m_buffer).sliced(m_begin, m_end - m_begin);
    }
    // 1 for a bag of its own, one more for each ReadBag() step.
    int depth() const { return m_depth; }

    // Whether bytes begin with the bag encoding's magic.
    static bool hasMagic(QByteArrayView bytes);

private:
    using Entry = BagEntry;

    bool parse(qsizetype begin, qsizetype end, QString *error);
    qsizetype firstRepeatedKey() const;
    qsizetype find(QByteArrayView key) const;
    qsizetype buildIndex() const;
    bool insertIntoIndex(qsizetype entryIndex) const;
    QByteArrayView keyOf(const Entry &e) const { return BagCodec::keyOf(m_buffer, e); }

    void makeWritable();
    void replaceEntry(qsizetype index, const QByteArray &bytes, const Entry &fresh);
    void removeEntry(qsizetype index);
    void storeCount();
    void clear();

    QByteArray m_buffer;   // may be shared with the parent bag it was read from
    qsizetype m_begin = 0; // this bag's bytes are m_buffer[m_begin, m_end)
    qsizetype m_end = 0;
    std::vector<Entry> m_entries;
    mutable std::vector<qint32> m_slots; // open-addressing index of larger bags
    mutable qsizetype m_hint = 0;        // where the next lookup starts
    int m_depth = 1;
};
