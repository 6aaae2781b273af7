/*
 * Turns a short shape text into a project tree, prints a tree while checking its links, and
 * changes a bag deep inside nested property bags. Building and printing recurse level by level,
 * the first using up one Level per depth and the second raising the expected node type by one.
 * Editing recurses along a path of keys.
 */
#include "projecttree.h"

#include "core/project/propertybag.h"

namespace {

struct Level
{
    QChar separator; // between siblings
    QChar childMark; // between a node and its children; null for values
};

// The collection has to be empty on entry, because inactive is indexed by position from the first
// node. For gcc:-c=a,b the first level cuts at the colon, the next at the equals sign, and the
// last splits a and b.
void fill(DataNodes &collection, const QString &text, const QList<Level> &levels)
{
    const Level level = levels.first();
    QList<bool> inactive;
    // Splitting an empty text still yields one empty item, which is how "x=" gets its single empty
    // value.
    for (QString item : text.split(level.separator)) {
        const bool off = item.startsWith(QLatin1Char('!'));
        if (off)
            item.remove(0, 1);
        const qsizetype mark = level.childMark.isNull() ? -1 : item.indexOf(level.childMark);
        DataNode *node = collection.Add(mark < 0 ? item : item.left(mark));
        inactive << off;
        if (mark >= 0 && node->Childs())
            fill(*node->Childs(), item.mid(mark + 1), levels.mid(1));
    }
    for (int k = 1; k <= collection.Count(); ++k) {
        if (inactive.at(k - 1))
            collection.Item(k)->SetActive(false);
    }
}

void dumpInto(const DataNodes &collection, int expectedType, QStringList &out)
{
    int position = 0;
    for (const DataNodePtr &node : collection) {
        ++position;
        // The value goes in with the last arg call, so a "%1" inside it is not taken for a
        // placeholder.
        out << QStringLiteral("%1 t%2 %3 [%4]")
                   .arg(node->Key())
                   .arg(node->DataNodeType())
                   .arg(node->Active() ? QStringLiteral("on") : QStringLiteral("off"),
                        node->Value());
        if (node->Index() != position || node->Parent() != &collection ||
            node->DataNodeType() != expectedType)
            out << QStringLiteral("BROKEN at position %1").arg(position);
        const bool valueLevel =
            expectedType == dntParameterValue || expectedType == dntVariableValue;
        if (valueLevel != (node->Childs() == nullptr))
            out << QStringLiteral("BROKEN childs at position %1").arg(position);
        if (node->Childs()) {
            if (node->Childs()->Parent() != node.get())
                out << QStringLiteral("BROKEN owner at position %1").arg(position);
            dumpInto(*node->Childs(), expectedType + 1, out);
        }
    }
}

} // namespace

namespace ProjectTree {

std::unique_ptr<DataNodes> make(int rootType, const QString &shape)
{
    auto root = std::make_unique<DataNodes>();
    root->SetDataNodesType(rootType);
    // Without this return the split would add one node with an empty value.
    if (shape.isEmpty())
        return root;
    if (rootType == dnsCompilers) {
        fill(*root, shape,
             {{QLatin1Char('|'), QLatin1Char(':')},
              {QLatin1Char(';'), QLatin1Char('=')},
              {QLatin1Char(','), QChar()}});
    } else {
        fill(*root, shape, {{QLatin1Char('|'), QLatin1Char('=')}, {QLatin1Char(','), QChar()}});
    }
    return root;
}

QString dump(const DataNodes &root)
{
    QStringList out;
    dumpInto(root, root.DataNodesType(), out);
    return out.join(QLatin1Char('\n'));
}

QByteArray edit(const QByteArray &bytes, const QStringList &path,
                const std::function<void(PropertyBag &)> &change)
{
    PropertyBag bag;
    // Bytes that do not decode give an empty array, and change is not called.
    if (!bag.setContents(bytes, nullptr))
        return QByteArray();
    if (path.isEmpty()) {
        change(bag);
        return bag.Contents();
    }
    const QByteArray inner = bag.ReadProperty(path.first()).toByteArray();
    // The inner bag is finished before it is written here, so for the path _Content, Compilers the
    // bytes travel outwards from Compilers to _Content to the outer bag.
    bag.WriteProperty(path.first(), edit(inner, path.mid(1), change));
    return bag.Contents();
}

} // namespace ProjectTree
