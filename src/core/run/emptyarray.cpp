#include "core/run/emptyarray.h"

namespace modMain {

bool IsArrayEmpty(const QList<bool> &array)
{
    return array.isEmpty();
}

} // namespace modMain
