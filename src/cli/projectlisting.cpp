#include "projectlisting.h"

#include "datanodes.h"
#include "projectcontext.h"
#include "substitution.h"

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

// Characters that would break a line or hide in it.
bool isControl(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

bool needsQuotes(const QString &value)
{
    if (value.isEmpty() || value.front().isSpace() || value.back().isSpace() ||
        value.front() == u'"')
        return true;
    for (QChar c : value) {
        if (isControl(c))
            return true;
    }
    return false;
}

QString escaped(QChar c)
{
    switch (c.unicode()) {
    case u'\\':
        return QStringLiteral("\\\\");
    case u'"':
        return QStringLiteral("\\\"");
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    if (c.unicode() < 0x80 && isControl(c))
        return QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    if (isControl(c))
        return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QString(c);
}

void appendNodes(QString &text, const DataNodes *nodes, int depth)
{
    if (!nodes)
        return;
    const QString indent(4 * depth, u' ');
    for (const DataNodePtr &node : *nodes) {
        text += indent + (node->Active() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                kindOf(node->DataNodeType()) + u' ' + displayed(node->Value()) + u'\n';
        appendNodes(text, node->Childs(), depth + 1);
    }
}

} // namespace

QString displayed(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    QString quoted(1, u'"');
    for (QChar c : value)
        quoted += escaped(c);
    return quoted + u'"';
}

QString text(const DataNodes &compilers, const DataNodes &variables)
{
    QString text;
    appendNodes(text, &compilers, 0);
    appendNodes(text, &variables, 0);
    return text;
}

QString text(const DataNodes &compilers, const DataNodes &variables,
             const ProjectContext &context)
{
    QString listing = text(compilers, variables);
    for (const ProjectContext::Entry &entry : context.entries()) {
        const bool hidden = modMain::ActiveVariableNamed(&variables, entry.name) != nullptr;
        listing += (hidden ? QStringLiteral("[ ] built-in ") : QStringLiteral("[x] built-in ")) +
                   entry.name + u' ' + displayed(entry.value) + u'\n';
    }
    return listing;
}

} // namespace ProjectListing
