#pragma once

#include "core/run/projectcontext.h"

#include <QHash>
#include <QString>

class DataNode;
class DataNodes;

// The `${NAME}` replacement for one run: every text of the run list goes
// through one object, which keeps what it learnt about the variables (they do
// not change while a run list is built).
//
// Each "${NAME}" is replaced by the first active value of the first active
// variable named NAME (compared without regard to case), itself substituted
// first; where no variable at all (ticked or not) has the name, by the
// built-in variable of that name (ProjectContext), inserted as it is.
// Unknown names, variables without an active value and references that would
// close a cycle become the empty text; an unterminated "${" and the rest
// after it are copied unchanged. "$${" is a literal "${" (so that a shell
// snippet can hold "${#p}"). The inserted text is never scanned again.
//
// Hostile projects are refused rather than carried out (the caller shows the
// error, which names the variable): see the limits below.
class Substitution
{
public:
    // No expanded text may be longer: far above the longest argument the
    // system passes to a program (128 KiB on Linux), so no project that can
    // run is refused, while a value that doubles at every level is stopped
    // before it takes the machine's memory.
    static constexpr qsizetype MaxTextLength = 1024 * 1024;
    // Variables nested deeper are refused: hand-made projects nest a few
    // levels, and the expansion recurses once per level, so a chain of
    // tens of thousands of variables would otherwise overflow the stack.
    static constexpr int MaxDepth = 256;
    // All expanded texts of one run together: a thousand entries that each
    // stay below MaxTextLength must not take the machine's memory either.
    // The system passes at most 2 MiB to one program, so no run that can be
    // carried out comes near it.
    static constexpr qsizetype MaxRunLength = 64 * 1024 * 1024;
    // Values expanded (not taken from what was already worked out) in one
    // run: bounds the time a web of variables that refer to each other many
    // times over can take; ordinary projects expand each variable a few
    // times.
    static constexpr qint64 MaxExpansions = 250000;

    struct Result
    {
        QString text;  // empty when refused
        QString error; // empty when ok: "${NAME} ..."
        bool ok() const { return error.isEmpty(); }
    };

    // `variables` may be null (no variables); it must outlive this object and
    // not change while it is used.
    explicit Substitution(const DataNodes *variables, const ProjectContext &context = {});

    // Text with its references replaced. Once one text has been refused,
    // every later one is refused with the same error.
    Result expand(const QString &Text);
    // The error of the first refused text; empty when none was refused.
    QString firstError() const { return m_error; }

private:
    QString substituteReferences(const QString &Text, int depth);
    QString replacementFor(QStringView name, int depth);
    QString expandValue(const DataNode &variable, const QString &value, int depth);
    // The first active variable named `name`, found through m_index.
    const DataNode *activeVariableNamed(QStringView name);
    // Whether any variable, ticked or not, is named `name`.
    bool hasVariableNamed(QStringView name);
    const DataNode *variableNamed(QStringView name, bool activeOnly);
    void buildIndex();
    bool append(QString &result, QStringView text, QStringView name, int depth);
    void refuse(const QString &error);

    const DataNodes *m_variables;
    ProjectContext m_context;
    // The variables in list order, by a key that names equal without regard
    // to case share; built at the first reference.
    QHash<QString, QList<const DataNode *>> m_index;
    bool m_indexed = false;
    // Values whose expansion met no busy variable: they are the same
    // wherever the variable is referred to, so they are worked out once.
    QHash<const DataNode *, QString> m_settled;
    qsizetype m_settledLength = 0;
    qsizetype m_runLength = 0;
    qint64 m_expansions = 0;
    // How many times a reference met a busy variable; a value whose expansion
    // did not raise it does not depend on what encloses it.
    qint64 m_busyHits = 0;
    QString m_error;
};

namespace modMain {

// Text substituted from `variables` alone (no project file: the built-in
// variables are those of a project that was never saved). A refused text
// gives the empty text.
QString SubstituteVariables(const QString &Text, const DataNodes *variables);

// The variable that a reference to `name` reaches: the first active one whose
// name equals `name` without regard to case. Null when there is none.
DataNode *ActiveVariableNamed(const DataNodes *variables, QStringView name);

// The number of elements of the busy-flag array; zero between calls.
int ExpandingCount();

} // namespace modMain
