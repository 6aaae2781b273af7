#pragma once

#include <QString>

// The key that names a node by its position: the compiler (or variable),
// parameter and value indices.
class NodeKey
{
public:
    // "c" i "p" j "v" k, decimal without leading zeros.
    static QString BuildNodeKey(int i, int j, int k);
    // The three indices of a key; a piece that is not a number gives 0.
    static int KeyIndexC(const QString &key);
    static int KeyIndexP(const QString &key);
    static int KeyIndexV(const QString &key);
};
