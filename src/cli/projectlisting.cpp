/*
 * Turns the compiler and variable trees into indented text by walking each depth first, a node
 * before its children. The longer text() appends the context's built-in variables to that result.
 * Values of both go through displayed(), so quoting follows one rule.
 */
#include "cli/projectlisting.h"

#include "core/model/datanodes.h"
#include "core/run/controltext.h"
#include "core/run/projectcontext.h"
#include "core/run/substitution.h"

namespace ProjectListing {

namespace {

QString kindOf(int dataNodeType)
{
    switch (dataNodeType) {
    case dntCompiler:
        return QStringLiteral("compiler");
    case dntParameter:
        return QStringLiteral("parameter");
    case dntVariable:
        return QStringLiteral("variable");
    default:
        return QStringLiteral("value");
    }
}

bool needsQuotes(const QString &value)
{
    // The empty test must come first, because front() and back() need at least one character. A
    // leading quote forces quoting, so that plain text cannot be taken for a quoted one.
    return value.isEmpty() || value.front().isSpace() || value.back().isSpace() ||
           value.front() == u'"' || ControlText::holdsControl(value);
}

void appendNodes(QString &text, const DataNodes *nodes, int depth)
{
    if (!nodes)
        return;
    const QString indent(4 * depth, u' ');
    for (const DataNodePtr &node : *nodes) {
        text += indent + (node->Active() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                kindOf(node->DataNodeType()) + u' ' + displayed(node->Value()) + u'\n';
        // Recursion ends at a node whose Childs() is null or empty.
        appendNodes(text, node->Childs(), depth + 1);
    }
}

} // namespace

QString displayed(const QString &value)
{
    return needsQuotes(value) ? ControlText::quoted(value) : value;
}

QString text(const DataNodes &compilers, const DataNodes &variables)
{
    QString text;
    appendNodes(text, &compilers, 0);
    appendNodes(text, &variables, 0);
    return text;
}

QString text(const DataNodes &compilers, const DataNodes &variables, const ProjectContext &context)
{
    // Not named text, since a local of that name would hide the function called here.
    QString listing = text(compilers, variables);
    for (const ProjectContext::Entry &entry : context.entries()) {
        const bool hidden = Substitution::ActiveVariableNamed(&variables, entry.name) != nullptr;
        listing += (hidden ? QStringLiteral("[ ] built-in ") : QStringLiteral("[x] built-in ")) +
                   entry.name + u' ' + displayed(entry.value) + u'\n';
    }
    return listing;
}

} // namespace ProjectListing
