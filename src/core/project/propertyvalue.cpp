/*
 * Accessors ask the variant for exactly one type and never convert: the integer 5 read as a string
 * gives an empty string, and true read as an integer gives 0.
 */
#include "core/project/propertyvalue.h"

QString PropertyValue::toString() const
{
    const QString *s = std::get_if<QString>(&m_value);
    return s ? *s : QString();
}

qint32 PropertyValue::toInt() const
{
    const qint32 *i = std::get_if<qint32>(&m_value);
    return i ? *i : 0;
}

bool PropertyValue::toBool() const
{
    const bool *b = std::get_if<bool>(&m_value);
    return b ? *b : false;
}

QByteArray PropertyValue::toByteArray() const
{
    const QByteArray *a = std::get_if<QByteArray>(&m_value);
    return a ? *a : QByteArray();
}

QString PropertyValue::typeName(Type type)
{
    switch (type) {
    case Type::String:
        return QStringLiteral("string");
    case Type::Int:
        return QStringLiteral("integer");
    case Type::Bool:
        return QStringLiteral("Boolean");
    case Type::Bytes:
        return QStringLiteral("byte array");
    // Leaves the switch for the final return, which also covers values outside the enumeration.
    case Type::None:
        break;
    }
    return QStringLiteral("nothing");
}
