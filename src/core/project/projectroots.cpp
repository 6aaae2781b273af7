/*
 * Gives each root its type on construction and disposes both on destruction.
 */
#include "core/project/projectroots.h"

ProjectRoots::ProjectRoots()
{
    compilers.SetDataNodesType(dnsCompilers);
    variables.SetDataNodesType(dnsVariables);
}

ProjectRoots::~ProjectRoots()
{
    compilers.Dispose();
    variables.Dispose();
}
