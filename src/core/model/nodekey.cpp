/*
 * Builds position keys and takes them apart by searching for the letters p and v, so 3, 2 and 4
 * become c3p2v4 and are read back as the same numbers.
 */
#include "core/model/nodekey.h"

QString NodeKey::BuildNodeKey(int i, int j, int k)
{
    return QLatin1Char('c') + QString::number(i) + QLatin1Char('p') + QString::number(j) +
           QLatin1Char('v') + QString::number(k);
}

namespace {

int toInt(QStringView piece)
{
    bool ok = false;
    const int value = piece.toInt(&ok);
    return ok ? value : 0;
}

qsizetype posP(const QString &key)
{
    return key.indexOf(QLatin1Char('p'), 1);
}

qsizetype posV(const QString &key)
{
    return key.indexOf(QLatin1Char('v'));
}

} // namespace

int NodeKey::KeyIndexC(const QString &key)
{
    const qsizetype p = posP(key);
    if (p < 1)
        return 0;
    // In c12p3v0 the p is at 3, so two characters from offset 1 give 12.
    return toInt(QStringView(key).mid(1, p - 1));
}

int NodeKey::KeyIndexP(const QString &key)
{
    const qsizetype p = posP(key);
    const qsizetype v = posV(key);
    // Also catches a missing v, whose position is -1.
    if (p < 1 || v <= p)
        return 0;
    return toInt(QStringView(key).mid(p + 1, v - p - 1));
}

int NodeKey::KeyIndexV(const QString &key)
{
    const qsizetype v = posV(key);
    if (v < 0)
        return 0;
    return toInt(QStringView(key).mid(v + 1));
}
