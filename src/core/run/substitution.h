#pragma once

#include <QString>

class DataNode;
class DataNodes;

namespace modMain {

// Returns Text with every "${NAME}" replaced by the first active value of the
// first active variable named NAME (compared without regard to case) among
// `variables`, itself substituted first. Unknown names, variables without an
// active value and references that would close a cycle become the empty text;
// an unterminated "${" and the rest after it are copied unchanged. The
// inserted text is never scanned again. `variables` may be null (no variables).
QString SubstituteVariables(const QString &Text, const DataNodes *variables);

// The variable that a reference to `name` reaches: the first active one whose
// name equals `name` without regard to case. Null when there is none.
DataNode *ActiveVariableNamed(const DataNodes *variables, QStringView name);

// The number of elements of the busy-flag array; zero between calls.
int ExpandingCount();

} // namespace modMain
