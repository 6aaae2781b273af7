#pragma once

#include "core/model/datanodes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Builders and views of project trees for the project-file tests.
class PropertyBag;

namespace ProjectTree {

// A root of type dnsCompilers or dnsVariables built from a shape text.
// Compilers: "gcc:-c=a,b;-o|cl" (compilers by '|', parameters after ':' by
// ';', values after '=' by ','). Variables: "FILE1=a,b|SRC" (variables by '|',
// values after '=' by ','). "x=" gives one empty value, "x" none. A leading
// '!' switches the node off once all its siblings are added.
std::unique_ptr<DataNodes> make(int rootType, const QString &shape);

// The whole tree, one line per node: key, level, on/off and the value, plus
// a "BROKEN" line wherever Index, Parent or the level disagree with the
// node's place.
QString dump(const DataNodes &root);

// Changes the bag at path (keys of nested bags from the outermost down)
// inside bytes and returns the re-encoded outer bag.
QByteArray edit(const QByteArray &bytes, const QStringList &path,
                const std::function<void(PropertyBag &)> &change);

} // namespace ProjectTree
