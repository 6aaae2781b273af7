/*
 * Picks a slot by hash and decodes only when its bytes differ.
 */
#include "core/project/textpool.h"

#include "core/text/utf8.h"

#include <QHashFunctions>

namespace {

constexpr size_t SlotCount = 4096; // a power of two

} // namespace

TextPool::TextPool()
    : m_slots(SlotCount)
{}

TextPool::~TextPool() = default;

QString TextPool::text(QByteArrayView utf8)
{
    // An empty view would match an unused slot and return its text without decoding.
    if (utf8.isEmpty())
        return Utf8::toText(utf8);
    Slot &slot = m_slots[qHashBits(utf8.data(), size_t(utf8.size())) & (SlotCount - 1)];
    if (slot.bytes != utf8) {
        slot.text = Utf8::toText(utf8);
        slot.bytes = utf8;
    }
    return slot.text;
}
