#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cmcEeprom.h"

// Bit fields and big-endian numbers in the image, for the item records.
namespace imagebits {

inline uint8_t Bits(const cmcEeprom& image, int32_t a, int shift, int width) {
    return static_cast<uint8_t>(image.GetByte(a) >> shift & ((1 << width) - 1));
}

inline void SetBits(cmcEeprom& image, int32_t a, int shift, int width, unsigned v) {
    unsigned mask = ((1u << width) - 1) << shift;
    image.SetByte(a, static_cast<uint8_t>((image.GetByte(a) & ~mask) | (v << shift & mask)));
}

inline uint16_t Word(const cmcEeprom& image, int32_t a) {
    return static_cast<uint16_t>(image.GetByte(a) << 8 | image.GetByte(a + 1));
}

inline void SetWord(cmcEeprom& image, int32_t a, uint16_t v) {
    image.SetByte(a, static_cast<uint8_t>(v >> 8));
    image.SetByte(a + 1, static_cast<uint8_t>(v));
}

inline uint32_t Long(const cmcEeprom& image, int32_t a) {
    return static_cast<uint32_t>(Word(image, a)) << 16 | Word(image, a + 2);
}

inline void SetLong(cmcEeprom& image, int32_t a, uint32_t v) {
    SetWord(image, a, static_cast<uint16_t>(v >> 16));
    SetWord(image, a + 2, static_cast<uint16_t>(v));
}

template <size_t N>
void Read(const cmcEeprom& image, int32_t a, std::array<uint8_t, N>& to) {
    for (size_t i = 0; i < N; ++i) to[i] = image.GetByte(a + static_cast<int32_t>(i));
}

template <size_t N>
void Write(cmcEeprom& image, int32_t a, const std::array<uint8_t, N>& from) {
    for (size_t i = 0; i < N; ++i) image.SetByte(a + static_cast<int32_t>(i), from[i]);
}

}  // namespace imagebits
