/*
 * Builds a project's nodes in memory and writes them out through ProjectFile. Each builder appends
 * to an inherited root list and returns the new node, so that a test can change it further before
 * saving.
 */
#include "testproject.h"

#include "core/project/projectfile.h"

DataNode *TestProject::compiler(const QString &program, const QStringList &parameters)
{
    DataNode *node = compilers.Add(program);
    for (const QString &parameter : parameters)
        node->Childs()->Add(parameter);
    return node;
}

DataNode *TestProject::variable(const QString &name, const QStringList &values, int active)
{
    DataNode *node = variables.Add(name);
    for (const QString &value : values)
        node->Childs()->Add(value);
    for (int k = 1; k <= node->Childs()->Count(); ++k)
        node->Childs()->Item(k)->SetActive(false);
    // Item() counts from 1 and active from 0, so active 0 turns on Item(1).
    if (DataNode *on = node->Childs()->Item(active + 1))
        on->SetActive(true);
    return node;
}

bool TestProject::save(const QString &path) const
{
    return ProjectFile::save(path, compilers, variables, nullptr);
}
