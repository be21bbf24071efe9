#pragma once

#include <cstdint>
#include <memory>

// A growable byte queue: bytes are appended at the end and taken from the front. An empty queue
// keeps an allocation of one byte, so Data() is never null.
class cmcBuff final {
public:
    cmcBuff();
    cmcBuff(const cmcBuff& other);
    cmcBuff& operator=(const cmcBuff& other);

    void Clear();
    // Growing beyond the capacity reallocates to newLength + oldLength / 4; added bytes are 0.
    void SetLength(int32_t length);
    int32_t Length() const { return length_; }
    int32_t Capacity() const { return capacity_; }
    uint8_t* Data() { return data_.get() + start_; }
    const uint8_t* Data() const { return data_.get() + start_; }

    void Append(const uint8_t* bytes, int32_t count);
    void Append(uint8_t byte);
    void AppendFill(int32_t count, uint8_t byte);
    void Append(const cmcBuff& other);
    void Assign(const cmcBuff& other);

    // An index outside the contents is an internal fault.
    uint8_t At(int32_t index) const;
    // The first byte, removed; -1 when empty.
    int TakeFirst();
    // Removes the first count bytes (all when count exceeds the length).
    void DropFirst(int32_t count);
    // Moves the contents to a fresh allocation of exactly their length (at least 1).
    void Compact();

    static constexpr int32_t kFillByte = 0;
    static constexpr int32_t kCompactFrom = 4096;

private:
    void Reallocate(int32_t capacity);
    void CompactIfWasteful();

    std::unique_ptr<uint8_t[]> data_;
    int32_t start_ = 0;     // read position inside the allocation
    int32_t length_ = 0;    // bytes from the read position
    int32_t capacity_ = 0;  // bytes the allocation holds from the read position
};
