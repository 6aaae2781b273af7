#pragma once

#include <QString>

namespace modMain {

// "c" i "p" j "v" k, decimal without leading zeros.
QString BuildNodeKey(int i, int j, int k);
// The three indices of a key; a piece that is not a number gives 0.
int KeyIndexC(const QString &key);
int KeyIndexP(const QString &key);
int KeyIndexV(const QString &key);

} // namespace modMain
