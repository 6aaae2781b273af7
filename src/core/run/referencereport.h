#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class DataNodes;

// What the `${NAME}` references of some texts lead to, as the substitution
// follows them: the references that find no active variable with an active
// value (they become the empty text), and the cycles (a reference that
// would close one becomes the empty text). Walks each variable's value once,
// without recursion, so a long chain or a dense web of variables costs time
// in proportion to its size.
namespace ReferenceReport {

struct Report
{
    // "${NAME}" as written, each once, in the order found.
    QStringList unresolved;
    // Each cycle as its references, the first one repeated at the end:
    // "${OUT} → ${DIR} → ${OUT}".
    QStringList cycles;

    bool isClean() const { return unresolved.isEmpty() && cycles.isEmpty(); }
};

// Answers whether a name that no active variable has is known all the same
// (a built-in variable); null: none is.
using KnownName = std::function<bool(QStringView)>;

Report of(const QStringList &texts, const DataNodes *variables, const KnownName &known = {});

// The names referred to in a text, in order: the text between "${" and the
// next "}". An unterminated "${" and an escaped "$${" refer to nothing, as in
// the substitution.
QList<QStringView> referencesIn(QStringView text);

} // namespace ReferenceReport
