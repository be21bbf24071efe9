#pragma once

#include <cstdint>
#include <memory>

// The in-memory copy of the radio's whole EEPROM: a flat array of bytes addressed from 0.
// Byte access outside the image is an internal fault; block copies that do not lie wholly
// inside it are skipped.
class cmcEeprom final {
public:
    cmcEeprom() = default;
    cmcEeprom(const cmcEeprom&) = delete;
    cmcEeprom& operator=(const cmcEeprom&) = delete;

    // Resizes when n differs, then clears all bytes to 0x00 (also when the size stays).
    void SetSize(int32_t n);
    int32_t GetSize() const { return size_; }
    void Fill(uint8_t value);
    bool IsValidAddress(int32_t a) const { return a >= 0 && a < size_; }
    uint8_t GetByte(int32_t a) const;
    void SetByte(int32_t a, uint8_t v);
    void SetBlock(int32_t a, const uint8_t* source, int32_t n);
    void GetBlock(int32_t a, uint8_t* destination, int32_t n) const;
    void Assign(const cmcEeprom& other);
    bool Equals(const cmcEeprom& other) const;
    uint8_t* Buffer() { return buffer_.get(); }
    const uint8_t* Buffer() const { return buffer_.get(); }

private:
    bool IsValidBlock(int32_t a, int32_t n) const { return a >= 0 && a < size_ && n > 0 && n <= size_ - a; }

    int32_t size_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
};

// Nibble k of a byte array: an even k is the high nibble of byte k/2, an odd k the low one.
uint8_t GetNibble(const uint8_t* array, int32_t k);
void SetNibble(uint8_t* array, int32_t k, uint8_t v);
