#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "radclone/core/cmcEeprom.h"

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

// A field of a record kept in bits shift .. shift + width - 1 of the byte at offset from the
// record's start; those are bits valueShift .. valueShift + width - 1 of the field.
template <class Record>
struct BitField {
    uint8_t& (*field)(Record&);
    int32_t offset;
    int shift;
    int width;
    int valueShift = 0;
};

// The fields must start cleared: a field spread over several places collects its parts.
template <class Record, size_t N>
void LoadFields(const cmcEeprom& image, int32_t base, const BitField<Record> (&table)[N], Record& r) {
    for (const auto& f : table)
        f.field(r) |= static_cast<uint8_t>(Bits(image, base + f.offset, f.shift, f.width) << f.valueShift);
}

template <class Record, size_t N>
void StoreFields(cmcEeprom& image, int32_t base, const BitField<Record> (&table)[N], Record& r) {
    for (const auto& f : table) SetBits(image, base + f.offset, f.shift, f.width, f.field(r) >> f.valueShift);
}

}  // namespace imagebits
