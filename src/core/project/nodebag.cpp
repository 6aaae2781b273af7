// The model's friend operations that turn collections and nodes into property
// bags and back. They live beside the file reader so that the model itself
// knows nothing of files.

#include "core/model/datanode.h"
#include "core/model/datanodes.h"
#include "core/project/fileaccess.h"
#include "core/project/propertybag.h"
#include "core/project/textpool.h"

#include <charconv>

namespace {

// "Item" and the decimal position, without leading zeros.
class ItemKey
{
public:
    explicit ItemKey(int position)
    {
        auto result = std::to_chars(m_text + 4, m_text + sizeof m_text, position);
        m_size = qsizetype(result.ptr - m_text);
    }
    QAnyStringView view() const { return QAnyStringView(m_text, m_size); }
    QByteArrayView bytes() const { return QByteArrayView(m_text, m_size); }

private:
    char m_text[16] = {'I', 't', 'e', 'm'};
    qsizetype m_size = 4;
};

constexpr qsizetype ReleaseBatch = 1 << 20;

// Whether the items of bag are stored in the order in which they are read
// (Item1, Item2, ...; other keys may lie between): then the bytes before an
// item's end hold no item still to be read.
bool itemsInReadingOrder(const PropertyBag &bag)
{
    int next = 1;
    for (int i = 0; i < bag.count(); ++i) {
        const QByteArrayView key = bag.keyBytesAt(i);
        if (!key.startsWith("Item"))
            continue;
        if (key != ItemKey(next).bytes())
            return false;
        ++next;
    }
    return true;
}

bool hasChilds(int type)
{
    return type == dntCompiler || type == dntParameter || type == dntVariable;
}

QString describeMissing(const char *key, PropertyValue::Type found, PropertyValue::Type wanted)
{
    if (found == PropertyValue::Type::None)
        return QStringLiteral("the key \"%1\" is missing").arg(QLatin1StringView(key));
    return QStringLiteral("the key \"%1\" has the type %2 instead of %3")
        .arg(QLatin1StringView(key), PropertyValue::typeName(found),
             PropertyValue::typeName(wanted));
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

PropertyBag DataNodes::WriteToBag() const
{
    PropertyBag bag;
    bag.WriteProperty("Count", qint32(Count()));
    for (int k = 1; k <= Count(); ++k)
        bag.WriteProperty(ItemKey(k).view(), m_items.at(k - 1)->WriteToBag().Contents());
    return bag;
}

bool DataNodes::ReadFromBag(const PropertyBag &bag, QString *error)
{
    return ReadFromBag(bag, error, {});
}

bool DataNodes::ReadFromBag(const PropertyBag &bag, QString *error,
                            const QList<QByteArray> &otherKeys)
{
    TextPool pool;
    return ReadFromBag(bag, error, otherKeys, pool);
}

bool DataNodes::ReadFromBag(const PropertyBag &bag, QString *error,
                            const QList<QByteArray> &otherKeys, TextPool &pool, bool releaseRead)
{
    Clear();
    const PropertyValue count = bag.ReadProperty("Count");
    if (count.type() != PropertyValue::Type::Int) {
        setError(error, describeMissing("Count", count.type(), PropertyValue::Type::Int));
        return false;
    }
    const int n = count.toInt();
    if (n < 0) {
        setError(error, QStringLiteral("the count %1 is negative").arg(n));
        return false;
    }
    qint64 others = 1; // "Count"
    for (const QByteArray &key : otherKeys)
        others += bag.contains(QLatin1StringView(key)) ? 1 : 0;
    // Every item is an entry of its own: "Count" and the items are all there
    // is, so a count that disagrees with the entries is damage.
    if (qint64(n) + others != bag.count()) {
        setError(error, QStringLiteral("\"Count\" is %1 but the bag holds %2 items")
                            .arg(n)
                            .arg(bag.count() - others));
        return false;
    }
    m_items.reserve(n);
    releaseRead = releaseRead && itemsInReadingOrder(bag);
    const char *releaseFrom = nullptr;
    for (int k = 1; k <= n; ++k) {
        const ItemKey key(k);
        PropertyBag itemBag;
        QString reason;
        if (!bag.ReadBag(key.view(), &itemBag, &reason)) {
            setError(error, reason);
            return false;
        }
        auto node = std::make_shared<DataNode>();
        node->SetParent(this);
        node->SetDataNodeType(m_type);
        if (!node->ReadFromBag(itemBag, &reason, pool)) {
            node->SetParent(nullptr);
            setError(error, QStringLiteral("Item%1: %2").arg(k).arg(reason));
            return false;
        }
        AppendLoaded(std::move(node));
        // Nothing reads an item's bytes again, nor the keys before it: the
        // lookups to come are of later items. Given back a batch at a time.
        if (releaseRead) {
            const QByteArrayView done = itemBag.bytes();
            if (!releaseFrom)
                releaseFrom = done.data();
            if (done.data() + done.size() - releaseFrom >= ReleaseBatch)
                releaseFrom = FileAccess::releasePages(releaseFrom, done.data() + done.size());
        }
    }
    Renumber();
    return true;
}

PropertyBag DataNode::WriteToBag() const
{
    PropertyBag bag;
    bag.WriteProperty("Value", m_value);
    bag.WriteProperty("Active", m_active, true);
    if (hasChilds(m_type)) {
        if (m_childs) {
            bag.WriteProperty("Childs", m_childs->WriteToBag().Contents());
        } else {
            // A detached node has lost its collection; it is stored empty.
            bag.WriteProperty("Childs", DataNodes().WriteToBag().Contents());
        }
    }
    return bag;
}

bool DataNode::ReadFromBag(const PropertyBag &bag, QString *error, TextPool &pool)
{
    const PropertyValue::Type valueType = bag.ReadText("Value", &m_value, pool);
    if (valueType != PropertyValue::Type::String) {
        setError(error, describeMissing("Value", valueType, PropertyValue::Type::String));
        return false;
    }
    int keysRead = 1;
    // Read without a default so that a stored flag counts as a key read.
    const PropertyValue active = bag.ReadProperty("Active");
    if (active.isNone()) {
        m_active = true;
    } else if (active.type() != PropertyValue::Type::Bool) {
        setError(error, describeMissing("Active", active.type(), PropertyValue::Type::Bool));
        return false;
    } else {
        m_active = active.toBool();
        ++keysRead;
    }
    if (hasChilds(m_type)) {
        PropertyBag childBag;
        QString reason;
        if (!bag.ReadBag("Childs", &childBag, &reason)) {
            setError(error, reason);
            return false;
        }
        if (!m_childs->ReadFromBag(childBag, &reason, {}, pool)) {
            setError(error, QStringLiteral("Childs: ") + reason);
            return false;
        }
        ++keysRead;
    }
    if (keysRead != bag.count()) {
        setError(error, hasChilds(m_type)
                            ? QStringLiteral("the node holds keys other than \"Value\", "
                                             "\"Active\" and \"Childs\"")
                            : QStringLiteral("the value holds keys other than \"Value\" "
                                             "and \"Active\""));
        return false;
    }
    return true;
}
