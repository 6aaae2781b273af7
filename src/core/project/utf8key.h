#pragma once

#include <QAnyStringView>
#include <QByteArrayView>
#include <QVarLengthArray>

// A lookup or write name of a property bag as UTF-8 bytes. Names given as
// UTF-8 are used in place, other forms are converted into a small buffer of
// the key's own; the view lives as long as the key and the name.
class Utf8Key
{
public:
    explicit Utf8Key(QAnyStringView name);
    QByteArrayView view() const { return m_view; }

private:
    void set(QUtf8StringView s);
    void set(QLatin1StringView s);
    void set(QStringView s);

    QVarLengthArray<char, 64> m_storage;
    QByteArrayView m_view;
};
