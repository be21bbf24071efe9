/*
 * Implements the byte store of an EEPROM image as one heap array of size_ bytes. Single-byte
 * access outside the image reports through platform::Fatal. Block copies do nothing unless the
 * whole block lies inside. The free nibble functions address a raw byte array in half-bytes, high
 * nibble first.
 */
#include "radclone/core/cmcEeprom.h"

#include <cstring>

#include "platform/Fatal.h"

void cmcEeprom::SetSize(int32_t n) {
    // The array is freed and reallocated only when the size changes; n of 0 or less leaves no
    // buffer and size 0.
    if (n != size_) {
        buffer_.reset();
        size_ = 0;
        if (n > 0) {
            buffer_ = std::make_unique<uint8_t[]>(static_cast<size_t>(n));
            size_ = n;
        }
    }
    // Cleared to zero whether or not the size changed.
    if (n > 0) Fill(0x00);
}

void cmcEeprom::Fill(uint8_t value) {
    if (size_ > 0) std::memset(buffer_.get(), value, static_cast<size_t>(size_));
}

uint8_t cmcEeprom::GetByte(int32_t a) const {
    if (!IsValidAddress(a)) platform::Fatal("Out of EEPROM image address (GetByte).");
    return buffer_[static_cast<size_t>(a)];
}

void cmcEeprom::SetByte(int32_t a, uint8_t v) {
    if (!IsValidAddress(a)) platform::Fatal("Out of EEPROM image address (SetByte).");
    buffer_[static_cast<size_t>(a)] = v;
}

void cmcEeprom::SetBlock(int32_t a, const uint8_t* source, int32_t n) {
    if (IsValidBlock(a, n)) std::memcpy(buffer_.get() + a, source, static_cast<size_t>(n));
}

void cmcEeprom::GetBlock(int32_t a, uint8_t* destination, int32_t n) const {
    if (IsValidBlock(a, n)) std::memcpy(destination, buffer_.get() + a, static_cast<size_t>(n));
}

void cmcEeprom::Assign(const cmcEeprom& other) {
    // Self-assignment is skipped because SetSize would clear the very bytes about to be copied.
    if (&other == this) return;
    SetSize(other.size_);
    if (size_ > 0) std::memcpy(buffer_.get(), other.buffer_.get(), static_cast<size_t>(size_));
}

bool cmcEeprom::Equals(const cmcEeprom& other) const {
    if (size_ != other.size_) return false;
    // Two empty images compare equal without touching their null buffers.
    return size_ == 0 || std::memcmp(buffer_.get(), other.buffer_.get(), static_cast<size_t>(size_)) == 0;
}

uint8_t GetNibble(const uint8_t* array, int32_t k) {
    // k = 5 reads the low nibble of byte 2.
    uint8_t b = array[k / 2];
    return (k % 2 == 0) ? static_cast<uint8_t>(b >> 4) : static_cast<uint8_t>(b & 0x0F);
}

void SetNibble(uint8_t* array, int32_t k, uint8_t v) {
    uint8_t& b = array[k / 2];
    // The other nibble is kept and v is masked to four bits: byte 0xAB with an even k and v = 3
    // becomes 0x3B.
    if (k % 2 == 0)
        b = static_cast<uint8_t>((b & 0x0F) | ((v & 0x0F) << 4));
    else
        b = static_cast<uint8_t>((b & 0xF0) | (v & 0x0F));
}
