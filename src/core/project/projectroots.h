#pragma once

#include "core/model/datanodes.h"

// The two roots of a project, Compilers and Variables, for code that holds a
// project without a main window (the headless runner, generators, tests).
// Both are disposed when the object goes.
class ProjectRoots
{
public:
    ProjectRoots();
    ~ProjectRoots();
    ProjectRoots(const ProjectRoots &) = delete;
    ProjectRoots &operator=(const ProjectRoots &) = delete;

    DataNodes compilers;
    DataNodes variables;
};
