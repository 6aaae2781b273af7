/*
 * Tells whether a list of booleans has no elements, whatever their values.
 */
#include "core/run/emptyarray.h"

bool EmptyArray::IsArrayEmpty(const QList<bool> &array)
{
    return array.isEmpty();
}
