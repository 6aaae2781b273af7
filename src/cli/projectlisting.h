#pragma once

#include <QString>

class DataNodes;

// The project as text for --list: one node a line, compilers first, then
// variables, four blanks of indentation per level, "[x]" or "[ ]" for the
// check mark, then the kind of node and its text. The same project always
// gives the same text, so two listings can be compared with diff.
namespace ProjectListing {

QString text(const DataNodes &compilers, const DataNodes &variables);

// A node's text as it stands in a listing: unchanged when it reads
// unambiguously, otherwise in double quotes with escapes.
QString displayed(const QString &value);

} // namespace ProjectListing
