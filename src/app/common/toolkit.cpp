/*
 * Holds the toolkit in use, null until one is set, without taking ownership of it.
 */
#include "app/common/toolkit.h"

namespace {
Toolkit *g_toolkit = nullptr;
}

Toolkit *Toolkit::instance()
{
    return g_toolkit;
}

void Toolkit::setInstance(Toolkit *toolkit)
{
    g_toolkit = toolkit;
    Messages::setSink(toolkit);
}
