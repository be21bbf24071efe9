/*
 * Holds queued bytes in one heap block that is read from an offset. Appending grows the block at
 * its end, while taking from the front only advances start_. Once the dead prefix gets large, the
 * contents are copied into a fresh block. Every allocation goes through Reallocate, which resets
 * start_ to 0.
 */
#include "radclone/pump/cmcBuff.h"

#include <algorithm>
#include <cstring>

#include "platform/Fatal.h"

cmcBuff::cmcBuff() {
    Clear();
}

cmcBuff::cmcBuff(const cmcBuff& other) : cmcBuff() {
    Assign(other);
}

cmcBuff& cmcBuff::operator=(const cmcBuff& other) {
    Assign(other);
    return *this;
}

void cmcBuff::Clear() {
    // One byte rather than none, so Data() stays non-null and Reallocate always has a block to
    // copy from.
    data_ = std::make_unique<uint8_t[]>(1);
    start_ = 0;
    length_ = 0;
    capacity_ = 1;
}

void cmcBuff::Reallocate(int32_t capacity) {
    capacity = std::max(capacity, 1);
    auto fresh = std::make_unique<uint8_t[]>(static_cast<size_t>(capacity));
    std::memcpy(fresh.get(), Data(), static_cast<size_t>(std::min(length_, capacity)));
    data_ = std::move(fresh);
    start_ = 0;
    capacity_ = capacity;
}

void cmcBuff::SetLength(int32_t length) {
    length = std::max(length, 0);
    // Growth adds a quarter of the old length: with length_ 100 and capacity 100, SetLength(120)
    // reallocates 145 bytes.
    if (length > capacity_) Reallocate(length + length_ / 4);
    if (length > length_) std::memset(Data() + length_, kFillByte, static_cast<size_t>(length - length_));
    length_ = length;
}

void cmcBuff::Append(const uint8_t* bytes, int32_t count) {
    if (count <= 0) return;
    const int32_t old = length_;
    SetLength(old + count);
    std::memmove(Data() + old, bytes, static_cast<size_t>(count));
}

void cmcBuff::Append(uint8_t byte) {
    Append(&byte, 1);
}

void cmcBuff::AppendFill(int32_t count, uint8_t byte) {
    if (count <= 0) return;
    const int32_t old = length_;
    SetLength(old + count);
    std::memset(Data() + old, byte, static_cast<size_t>(count));
}

void cmcBuff::Append(const cmcBuff& other) {
    if (&other == this) {
        // Appending itself goes through a copy because SetLength may reallocate and free the bytes
        // being read.
        const cmcBuff copy(other);
        Append(copy.Data(), copy.Length());
    } else {
        Append(other.Data(), other.Length());
    }
}

void cmcBuff::Assign(const cmcBuff& other) {
    if (&other == this) return;
    Clear();
    Append(other);
}

uint8_t cmcBuff::At(int32_t index) const {
    if (index < 0 || index >= length_) platform::Fatal("Out of cmcBuff element !");
    return Data()[index];
}

int cmcBuff::TakeFirst() {
    if (length_ == 0) return -1;
    const uint8_t b = Data()[0];
    DropFirst(1);
    return b;
}

void cmcBuff::DropFirst(int32_t count) {
    count = std::clamp(count, 0, length_);
    start_ += count;
    length_ -= count;
    capacity_ -= count;
    CompactIfWasteful();
}

// Compacting only once the dead space also outweighs the contents keeps taking byte by byte
// linear; compacting at every 4096 taken bytes would copy a large queue over and over.
void cmcBuff::CompactIfWasteful() {
    // Example: a 6000-byte queue after taking 5000 has start_ 5000 and length_ 1000, so its 1000
    // bytes move to a 1000-byte block.
    if (start_ > kCompactFrom && start_ >= length_) Compact();
}

void cmcBuff::Compact() {
    Reallocate(length_);
}
