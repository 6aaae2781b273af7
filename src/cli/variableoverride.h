#pragma once

#include <QString>

class DataNodes;

// --set NAME=VALUE: makes VALUE the active value of the variable that a
// reference ${NAME} reaches (the first active variable of that name, without
// regard to case). A value equal to VALUE is switched on (its siblings off);
// otherwise VALUE is added as the active value. With no such variable, a new
// active variable NAME with the one value VALUE is appended, where a
// reference finds it since no active variable before it has the name.
namespace VariableOverride {

void apply(DataNodes &variables, const QString &name, const QString &value);

} // namespace VariableOverride
