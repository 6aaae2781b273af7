#pragma once

#include <QString>

class DataNodes;

// Makes a value the active value of a variable for one run, as --set and a
// pass of a matrix do: VALUE becomes the active value of the variable that a
// reference ${NAME} reaches (the first active variable of that name, without
// regard to case). A value equal to VALUE is switched on (its siblings off);
// otherwise VALUE is added as the active value. With no such variable, a new
// active variable NAME with the one value VALUE is appended, where a
// reference finds it since no active variable before it has the name.
namespace VariableOverride {

// NAME=VALUE, as the command line or a pass gives it.
struct Assignment
{
    QString name;
    QString value;
};

void apply(DataNodes &variables, const QString &name, const QString &value);

} // namespace VariableOverride
