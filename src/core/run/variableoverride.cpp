/*
 * Finds or adds the variable, then activates the child that holds the value, adding one only when
 * none matches.
 */
#include "core/run/variableoverride.h"

#include "core/model/datanodes.h"
#include "core/run/substitution.h"

namespace VariableOverride {

namespace {

// Compares exactly, case included, unlike the lookup of the variable's name. The first match wins;
// null tells apply() to add the value.
DataNode *valueNamed(const DataNodes &values, const QString &value)
{
    for (const DataNodePtr &node : values) {
        if (node->Value() == value)
            return node.get();
    }
    return nullptr;
}

} // namespace

void apply(DataNodes &variables, const QString &name, const QString &value)
{
    DataNode *variable = Substitution::ActiveVariableNamed(&variables, name);
    if (!variable)
        variable = variables.Add(name);
    DataNodes *values = variable->Childs();
    Q_ASSERT(values);
    if (!values)
        return;
    if (DataNode *existing = valueNamed(*values, value))
        existing->SetActive(true);
    else
        values->Add(value); // Add switches the new value on, its siblings off
}

} // namespace VariableOverride
