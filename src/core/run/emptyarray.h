#pragma once

#include <QList>

class EmptyArray
{
public:
    // True exactly when the array has no elements (never sized or discarded).
    static bool IsArrayEmpty(const QList<bool> &array);
};
