/*
 * Keeps a bag as one encoded byte buffer plus a list of entries holding offsets into it; lookups
 * compare key bytes in the buffer and decode only the value asked for. Parsing fills the list from
 * a range of the buffer, which may belong to a parent bag. Before an edit the buffer is made the
 * bag's own; the edit then shifts the offsets behind it and updates the count, so the serialized
 * form is always ready. Bags of more than 16 entries are searched through a hash index, and a
 * position hint serves in-order reads before either kind of search.
 */
#include "core/project/propertybag.h"

#include "core/project/textpool.h"
#include "core/project/utf8key.h"

#include <QHashFunctions>

namespace {

constexpr qsizetype LinearLimit = 16; // bags up to this size are searched in order

// The seed is fetched once, so slots filled earlier and later lookups hash a key alike.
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

// Member-wise copies work because entries hold offsets, not pointers: a copy shares the bytes
// until one of the two bags is written to.
PropertyBag::PropertyBag() = default;
PropertyBag::~PropertyBag() = default;
PropertyBag::PropertyBag(const PropertyBag &) = default;
PropertyBag::PropertyBag(PropertyBag &&) noexcept = default;
PropertyBag &PropertyBag::operator=(const PropertyBag &) = default;
PropertyBag &PropertyBag::operator=(PropertyBag &&) noexcept = default;

bool PropertyBag::hasMagic(QByteArrayView bytes)
{
    return BagCodec::hasMagic(bytes);
}

bool PropertyBag::WriteProperty(QAnyStringView name, const PropertyValue &value)
{
    const Utf8Key key(name);
    if (key.view().size() > BagCodec::MaxKeySize)
        return false;
    qsizetype index = find(key.view());
    if (value.isNone()) {
        if (index >= 0) {
            makeWritable();
            removeEntry(index);
        }
        return true;
    }
    // Appending, and the count written at offset 0, need a buffer that holds this bag and nothing
    // else.
    makeWritable();
    if (index >= 0) {
        // The new encoding is built aside, so a value that cannot be encoded leaves the old entry
        // in place.
        QByteArray bytes;
        Entry fresh;
        if (!BagCodec::appendEntry(bytes, key.view(), value, &fresh))
            return false;
        replaceEntry(index, bytes, fresh);
        return true;
    }
    Entry fresh;
    if (!BagCodec::appendEntry(m_buffer, key.view(), value, &fresh))
        return false;
    m_entries.push_back(fresh);
    m_end = m_buffer.size();
    // The entry must be in the list by now, since an index that has to grow is rebuilt from that
    // list. find() has shown the key to be new, so the result needs no check.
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
    return index >= 0 ? BagCodec::valueOf(m_buffer, m_entries[size_t(index)]) : defaultValue;
}

// Leaves text untouched unless the value is a string. The pool keeps a view into m_buffer, so
// writing to this bag while the pool is in use would invalidate it as well.
PropertyValue::Type PropertyBag::ReadText(QAnyStringView name, QString *text, TextPool &pool) const
{
    const qsizetype index = find(Utf8Key(name).view());
    if (index < 0)
        return PropertyValue::Type::None;
    const Entry &e = m_entries[size_t(index)];
    if (e.type == PropertyValue::Type::String)
        *text = pool.text(QByteArrayView(m_buffer).sliced(e.valueOffset, e.valueSize));
    return e.type;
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
    return BagCodec::keyText(keyOf(m_entries[size_t(i)]));
}

// A bag that fills its buffer returns it shared; a nested one copies out its own range. A bag
// never written to still gives the bytes of a valid empty bag.
QByteArray PropertyBag::Contents() const
{
    if (m_buffer.isEmpty())
        return BagCodec::emptyBag();
    if (m_begin == 0 && m_end == m_buffer.size())
        return m_buffer;
    return m_buffer.mid(m_begin, m_end - m_begin);
}

bool PropertyBag::setContents(const QByteArray &bytes, QString *error)
{
    // clear() resets the depth to 1, so it is saved here and put back on both outcomes.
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
    const auto keyText = [&key] { return BagCodec::keyText(key.view()); };
    const qsizetype index = find(key.view());
    if (index < 0) {
        setError(error, QStringLiteral("the key \"%1\" is missing").arg(keyText()));
        return false;
    }
    const Entry &e = m_entries[size_t(index)];
    if (e.type != PropertyValue::Type::Bytes) {
        setError(error, QStringLiteral("the key \"%1\" has the type %2 instead of %3")
                            .arg(keyText(), PropertyValue::typeName(e.type),
                                 PropertyValue::typeName(PropertyValue::Type::Bytes)));
        return false;
    }
    // Until here bag keeps its old content, so a missing key or a wrong type does not empty it.
    bag->clear();
    // A bag at level 15 can still open one at level 16, but that one can open no further bag.
    if (m_depth >= MaxDepth) {
        setError(error, QStringLiteral("the bag \"%1\" is nested deeper than %2 levels")
                            .arg(keyText())
                            .arg(MaxDepth));
        return false;
    }
    bag->m_depth = m_depth + 1;
    bag->m_buffer = m_buffer;
    QString reason;
    if (!bag->parse(e.valueOffset, e.end(), &reason)) {
        bag->clear();
        bag->m_depth = m_depth + 1;
        setError(error, keyText() + QStringLiteral(": ") + reason);
        return false;
    }
    return true;
}

// Entry offsets count from the start of m_buffer, not from begin, which lets a nested bag use its
// parent's buffer as it is. A failure can leave entries behind, so callers must clear the bag.
bool PropertyBag::parse(qsizetype begin, qsizetype end, QString *error)
{
    quint32 count = 0;
    if (!BagCodec::readHeader(QByteArrayView(m_buffer).sliced(begin, end - begin), &count, error))
        return false;
    m_entries.reserve(count);
    qsizetype p = begin + BagCodec::HeaderSize;
    for (quint32 i = 0; i < count; ++i) {
        Entry e;
        if (!BagCodec::readEntry(m_buffer, p, end, qsizetype(i) + 1, &e, error))
            return false;
        m_entries.push_back(e);
    }
    if (p != end) {
        setError(error, QStringLiteral("%1 byte(s) follow the last entry").arg(end - p));
        return false;
    }
    m_begin = begin;
    m_end = end;
    const qsizetype repeated = firstRepeatedKey();
    if (repeated >= 0) {
        setError(error, QStringLiteral("the key \"%1\" occurs twice")
                            .arg(BagCodec::keyText(keyOf(m_entries[size_t(repeated)]))));
        return false;
    }
    return true;
}

// The first entry whose key an earlier entry has, or -1. Every key counts,
// the empty one too.
qsizetype PropertyBag::firstRepeatedKey() const
{
    if (m_entries.size() > size_t(LinearLimit))
        return buildIndex();
    // With at most 16 entries this takes no more than 120 comparisons and builds no index.
    for (size_t i = 1; i < m_entries.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (keyOf(m_entries[i]) == keyOf(m_entries[j]))
                return qsizetype(i);
        }
    }
    return -1;
}

// Gives the position of key, or -1. A hit moves the hint to the entry after it; a miss leaves the
// hint alone.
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
        buildIndex();
    const size_t mask = m_slots.size() - 1;
    // Probing steps to the next slot and wraps at the end. It stops because at least half the
    // slots are free, and a free slot (-1) proves the key absent.
    for (size_t s = hashKey(key) & mask; m_slots[s] >= 0; s = (s + 1) & mask) {
        const qsizetype i = m_slots[s];
        if (keyOf(m_entries[size_t(i)]) == key) {
            m_hint = i + 1;
            return i;
        }
    }
    return -1;
}

// Builds the hash index of a larger bag; gives the first entry whose key is
// already in it (a key read twice), or -1.
qsizetype PropertyBag::buildIndex() const
{
    // The table size stays a power of two, so that a mask can replace the modulo, and at least
    // twice the entry count: 17 entries need 34 slots and get 64.
    size_t slots = 32;
    while (slots < m_entries.size() * 2)
        slots *= 2;
    m_slots.assign(slots, -1);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!insertIntoIndex(qsizetype(i)))
            return qsizetype(i);
    }
    return -1;
}

bool PropertyBag::insertIntoIndex(qsizetype entryIndex) const
{
    if (m_slots.empty())
        return true; // built on the first lookup that needs it
    // The rebuild covers the entry being added too. It cannot recurse again, because buildIndex()
    // makes the table large enough before inserting.
    if (m_entries.size() * 2 > m_slots.size())
        return buildIndex() < 0;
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

void PropertyBag::makeWritable()
{
    if (m_buffer.isEmpty()) {
        m_buffer = BagCodec::emptyBag();
        m_begin = 0;
        m_end = m_buffer.size();
        return;
    }
    if (m_begin == 0 && m_end == m_buffer.size())
        return;
    // A bag read from its parent's buffer gets bytes of its own.
    const qsizetype shift = m_begin;
    m_buffer = m_buffer.mid(m_begin, m_end - m_begin);
    // Offsets now count from the bag's own first byte: for a bag cut out at 100, a value at 120
    // moves to 20.
    for (Entry &e : m_entries) {
        e.keyOffset -= shift;
        e.valueOffset -= shift;
    }
    m_begin = 0;
    m_end = m_buffer.size();
}

// The key and the position stay the same, so the index and the hint remain valid. Offsets in fresh
// count from the start of bytes and are moved to the entry's place; if the encoding grows from 10
// to 12 bytes, later entries move by 2.
void PropertyBag::replaceEntry(qsizetype index, const QByteArray &bytes, const Entry &fresh)
{
    Entry &old = m_entries[size_t(index)];
    const qsizetype start = old.start();
    const qsizetype oldSize = old.end() - start;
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
    const qsizetype start = old.start();
    const qsizetype size = old.end() - start;
    m_buffer.remove(start, size);
    m_entries.erase(m_entries.begin() + index);
    for (size_t j = size_t(index); j < m_entries.size(); ++j) {
        m_entries[j].keyOffset -= size;
        m_entries[j].valueOffset -= size;
    }
    // Slots hold entry positions, which have changed behind the removed entry. The index is
    // dropped and rebuilt by the next lookup that needs it.
    m_slots.clear();
    m_hint = 0;
    m_end = m_buffer.size();
    storeCount();
}

void PropertyBag::storeCount()
{
    BagCodec::writeCount(m_buffer, 0, quint32(m_entries.size()));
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
