#pragma once

#include "core/text/utf8.h"

#include <QByteArray>
#include <QString>

#include <variant>

// One value of a property bag: nothing, a string, a 32-bit signed integer, a
// Boolean or a byte array (usually the serialized bytes of a nested bag).
// Copies are cheap: strings and byte arrays are implicitly shared.
class PropertyValue
{
public:
    // The tags double as the type bytes of the encoding; do not renumber.
    enum class Type : quint8 { None = 0, String = 1, Int = 2, Bool = 3, Bytes = 4 };

    PropertyValue() = default;
    PropertyValue(const QString &value)
        : m_value(value)
    {}
    PropertyValue(QString &&value)
        : m_value(std::move(value))
    {}
    // A literal is taken as UTF-8 text; without this overload it would
    // silently become a Boolean.
    PropertyValue(const char *utf8)
        : m_value(Utf8::toText(utf8))
    {}
    PropertyValue(qint32 value)
        : m_value(value)
    {}
    PropertyValue(bool value)
        : m_value(value)
    {}
    PropertyValue(const QByteArray &value)
        : m_value(value)
    {}
    PropertyValue(QByteArray &&value)
        : m_value(std::move(value))
    {}

    Type type() const { return Type(m_value.index()); }
    bool isNone() const { return type() == Type::None; }

    // Each accessor returns an empty string, 0, false or an empty array when
    // the value holds another type; check type() first where that matters.
    QString toString() const;
    qint32 toInt() const;
    bool toBool() const;
    QByteArray toByteArray() const;

    // Equal when both type and value are equal.
    friend bool operator==(const PropertyValue &a, const PropertyValue &b)
    {
        return a.m_value == b.m_value;
    }

    // "string", "integer", "Boolean", "byte array" or "nothing", for messages.
    static QString typeName(Type type);

private:
    std::variant<std::monostate, QString, qint32, bool, QByteArray> m_value;
};
