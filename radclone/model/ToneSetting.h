#pragma once

#include <cstdint>

// One tone word of a channel or CTone entry, unpacked. The word is two bytes, big-endian:
// bit 15 set = off, bit 14 set = DTCS, bit 13 = DTCS inverted, DTCS code in bits 8..0,
// CTCSS tone index in the low byte.
struct ToneSetting {
    static constexpr uint16_t kIndexOff = 52;   // toneIndex of "off" in the tone list
    static constexpr uint16_t kIndexDtcs = 53;  // toneIndex of a DTCS tone in the tone list

    uint8_t on = 0;
    uint8_t dtcs = 0;
    uint8_t inverted = 0;    // DTCS polarity; not read for CTCSS
    uint16_t toneIndex = 0;  // CTCSS list index; kIndexDtcs for a DTCS tone
    uint16_t dtcsCode = 0;   // 9 bits, three octal digits

    static ToneSetting Unpack(const uint8_t word[2]);
    // Bits 4..1 of word[0] are not the tone's and keep what the image held.
    void Pack(uint8_t word[2]) const;

    bool operator==(const ToneSetting&) const = default;
};
