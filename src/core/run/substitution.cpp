#include "substitution.h"

#include "datanodes.h"
#include "emptyarray.h"

namespace modMain {

namespace {

// One flag per variable (by Index - 1): true while an enclosing call expands
// that variable's value. It exists only during an outermost call.
QList<bool> pblnExpanding;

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

QString replacementFor(QStringView name, const DataNodes *variables)
{
    const DataNode *match = ActiveVariableNamed(variables, name);
    if (!match)
        return {};
    const qsizetype flag = match->Index() - 1;
    Q_ASSERT(flag >= 0 && flag < pblnExpanding.size());
    if (flag < 0 || flag >= pblnExpanding.size() || pblnExpanding.at(flag))
        return {};
    const DataNode *value = firstActiveValue(match);
    if (!value)
        return {};
    pblnExpanding[flag] = true;
    QString replacement = SubstituteVariables(value->Value(), variables);
    pblnExpanding[flag] = false;
    return replacement;
}

QString substituteReferences(const QString &Text, const DataNodes *variables)
{
    const QLatin1String open("${");
    QString result;
    qsizetype last = 0; // the first character after the last "}" consumed
    qsizetype p = Text.indexOf(open);
    while (p >= 0) {
        result += QStringView(Text).mid(last, p - last);
        const qsizetype e = Text.indexOf(u'}', p + 2);
        if (e < 0)
            return result + QStringView(Text).mid(p);
        result += replacementFor(QStringView(Text).mid(p + 2, e - p - 2), variables);
        last = e + 1;
        p = Text.indexOf(open, last);
    }
    return result + QStringView(Text).mid(last);
}

} // namespace

DataNode *ActiveVariableNamed(const DataNodes *variables, QStringView name)
{
    if (!variables)
        return nullptr;
    for (const DataNodePtr &variable : *variables) {
        if (variable->Active() && variable->Value().compare(name, Qt::CaseInsensitive) == 0)
            return variable.get();
    }
    return nullptr;
}

QString SubstituteVariables(const QString &Text, const DataNodes *variables)
{
    const bool outermost = IsArrayEmpty(pblnExpanding);
    if (outermost)
        pblnExpanding = QList<bool>(variables ? variables->Count() : 0, false);
    QString result = substituteReferences(Text, variables);
    if (outermost)
        pblnExpanding = QList<bool>();
    return result;
}

int ExpandingCount()
{
    return int(pblnExpanding.size());
}

} // namespace modMain
