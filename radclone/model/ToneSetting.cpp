/*
 * Converts a two-byte tone word between the image's bit layout and ToneSetting's fields.
 */
#include "radclone/model/ToneSetting.h"

ToneSetting ToneSetting::Unpack(const uint8_t word[2]) {
    ToneSetting t;
    t.on = (word[0] & 0x80) == 0;
    t.dtcs = (word[0] >> 6) & 1;
    if (t.dtcs) {
        t.inverted = (word[0] >> 5) & 1;
        t.dtcsCode = static_cast<uint16_t>((word[0] & 1) << 8 | word[1]);
        t.toneIndex = kIndexDtcs;
    } else {
        t.toneIndex = word[1];
    }
    return t;
}

void ToneSetting::Pack(uint8_t word[2]) const {
    // Only bits 4..1 of the old high byte survive, so word must hold the image's current bytes.
    // Bit 0 carries the top bit of the 9-bit DTCS code and is cleared for CTCSS.
    uint8_t high = word[0] & 0x1E;
    if (!on) high |= 0x80;
    if (dtcs) {
        high |= 0x40;
        if (inverted) high |= 0x20;
        high |= (dtcsCode >> 8) & 1;
        word[1] = static_cast<uint8_t>(dtcsCode & 0xFF);
    } else {
        word[1] = static_cast<uint8_t>(toneIndex & 0xFF);
    }
    word[0] = high;
}
