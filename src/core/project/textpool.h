#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

// Decodes the texts of a file being read so that equal texts share one
// string. Projects repeat their parameters and values ("-o", "-Wall", "-O2")
// across many compilers; a node per text with a string of its own would take
// most of the memory of a large project.
//
// A small table keyed by the bytes: a text whose slot holds the same bytes is
// shared, any other replaces what the slot held. Its size is fixed, whatever
// the file, and a miss costs one decoding, as without the pool.
//
// The bytes given are referred to, not copied: they must stay valid while the
// pool is used (the buffer of the file being read).
class TextPool
{
public:
    TextPool();
    ~TextPool();
    TextPool(const TextPool &) = delete;
    TextPool &operator=(const TextPool &) = delete;

    // The text of utf8 as Utf8::toText() gives it.
    QString text(QByteArrayView utf8);

private:
    struct Slot
    {
        QByteArrayView bytes;
        QString text;
    };
    std::vector<Slot> m_slots;
};
