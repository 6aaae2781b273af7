#include "core/run/referencereport.h"

#include "core/model/datanodes.h"

#include <QHash>
#include <QSet>

namespace ReferenceReport {

namespace {

const DataNode *firstActiveValue(const DataNode *variable)
{
    if (const DataNodes *values = variable->Childs()) {
        for (const DataNodePtr &value : *values) {
            if (value->Active())
                return value.get();
        }
    }
    return nullptr;
}

QString referenceText(QStringView name)
{
    return QStringLiteral("${") + name + QLatin1Char('}');
}

// A depth-first walk over the variables that the texts reach. A variable is
// "open" while the walk is inside its value; meeting an open variable again
// is a cycle.
class Walk
{
public:
    Walk(const DataNodes *variables, const KnownName &known)
        : m_known(known)
    {
        // The first active variable of each name, as ActiveVariableNamed
        // finds it, without a search of the whole list per reference.
        if (variables) {
            for (const DataNodePtr &variable : *variables) {
                const QString name = variable->Value().toCaseFolded();
                m_named.insert(name);
                if (variable->Active() && !m_byName.contains(name))
                    m_byName.insert(name, variable.get());
            }
        }
    }

    void fromText(const QString &text)
    {
        for (QStringView name : referencesIn(text))
            follow(name);
    }

    Report report;

private:
    enum class State { Open, Done };

    struct Frame
    {
        const DataNode *variable;
        QString reference;        // how the walk reached it
        QList<QStringView> names; // the references in its value
        qsizetype next = 0;
        QString value; // keeps the views valid
    };

    void follow(QStringView name)
    {
        visit(name);
        while (!m_stack.isEmpty()) {
            Frame &top = m_stack.last();
            if (top.next == top.names.size()) {
                m_state.insert(top.variable, State::Done);
                m_stack.removeLast();
                continue;
            }
            const QStringView child = top.names.at(top.next++);
            visit(child);
        }
    }

    // Looks at one reference; pushes its variable when the walk must enter it.
    void visit(QStringView name)
    {
        const QString folded = name.toString().toCaseFolded();
        const DataNode *variable = m_byName.value(folded);
        if (!variable) {
            // A built-in is reached only where no variable has the name.
            if (m_named.contains(folded) || !(m_known && m_known(name)))
                addOnce(report.unresolved, referenceText(name));
            return;
        }
        const auto state = m_state.constFind(variable);
        if (state != m_state.cend()) {
            if (*state == State::Open)
                addCycle(variable, name);
            return;
        }
        const DataNode *value = firstActiveValue(variable);
        if (!value) {
            addOnce(report.unresolved, referenceText(name));
            m_state.insert(variable, State::Done);
            return;
        }
        m_state.insert(variable, State::Open);
        Frame frame{variable, referenceText(name), {}, 0, value->Value()};
        m_stack.append(std::move(frame));
        Frame &pushed = m_stack.last();
        pushed.names = referencesIn(pushed.value);
    }

    // The open variables from the one met again to the top, then it again.
    void addCycle(const DataNode *variable, QStringView name)
    {
        qsizetype from = m_stack.size() - 1;
        while (from > 0 && m_stack.at(from).variable != variable)
            --from;
        QStringList path;
        for (qsizetype n = from; n < m_stack.size(); ++n)
            path << m_stack.at(n).reference;
        path << referenceText(name);
        addOnce(report.cycles, path.join(QStringLiteral(" \u2192 ")));
    }

    static void addOnce(QStringList &list, const QString &text)
    {
        if (!list.contains(text))
            list.append(text);
    }

    const KnownName &m_known;
    QHash<QString, const DataNode *> m_byName;
    // Every variable's name, ticked or not.
    QSet<QString> m_named;
    QHash<const DataNode *, State> m_state;
    // QList of frames: a frame's value moves with it, and the views into
    // it stay valid because a QString's data does not move when the
    // QString object does.
    QList<Frame> m_stack;
};

} // namespace

QList<QStringView> referencesIn(QStringView text)
{
    QList<QStringView> names;
    qsizetype p = text.indexOf(u"${");
    qsizetype consumed = 0;
    while (p >= 0) {
        if (p > consumed && text.at(p - 1) == u'$') { // "$${": a literal "${"
            consumed = p + 2;
            p = text.indexOf(u"${", consumed);
            continue;
        }
        const qsizetype e = text.indexOf(u'}', p + 2);
        if (e < 0)
            break;
        names.append(text.mid(p + 2, e - p - 2));
        consumed = e + 1;
        p = text.indexOf(u"${", consumed);
    }
    return names;
}

Report of(const QStringList &texts, const DataNodes *variables, const KnownName &known)
{
    Walk walk(variables, known);
    for (const QString &text : texts)
        walk.fromText(text);
    return walk.report;
}

} // namespace ReferenceReport
