#pragma once

#include <QString>

class DataNodes;
class ProjectContext;

// The project as text for --list: one node a line, compilers first, then
// variables, four blanks of indentation per level, "[x]" or "[ ]" for the
// check mark, then the kind of node and its text. The same project always
// gives the same text, so two listings can be compared with diff.
namespace ProjectListing {

QString text(const DataNodes &compilers, const DataNodes &variables);
// text() followed by the built-in variables of `context`, one a line:
//   [x] built-in PROJECT_DIR /work/demo
// "[x]" where a reference reaches it, "[ ]" where an active project variable
// of that name hides it.
QString text(const DataNodes &compilers, const DataNodes &variables, const ProjectContext &context);

// A node's text as it stands in a listing: unchanged when it reads
// unambiguously, otherwise in double quotes with escapes.
QString displayed(const QString &value);

} // namespace ProjectListing
