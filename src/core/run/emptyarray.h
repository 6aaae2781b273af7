#pragma once

#include <QList>

namespace modMain {

// True exactly when the array has no elements (never sized or discarded).
bool IsArrayEmpty(const QList<bool> &array);

} // namespace modMain
