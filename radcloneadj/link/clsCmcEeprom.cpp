/*
 * Holds the radio image as a byte vector with bounds-checked byte, bit and block access; each
 * block operation checks its first and last address before touching anything.
 */
#include "radcloneadj/link/clsCmcEeprom.h"

#include <algorithm>

void clsCmcEeprom::eeSize(int32_t size) {
    // A negative size becomes 0, an image in which no address is valid.
    size_ = std::max<int32_t>(size, 0);
    bytes_.assign(static_cast<size_t>(size_) + 1, 0);  // one spare element, as the radio's tools kept
}

uint16_t clsCmcEeprom::ReadByte(int64_t adr) const {
    return IsValid(adr) ? bytes_[static_cast<size_t>(adr)] : 0;
}

int clsCmcEeprom::WriteByte(int64_t adr, int data) {
    if (!IsValid(adr)) return 1;
    // Only the low 8 bits are kept: 0x1FF stores 0xFF.
    bytes_[static_cast<size_t>(adr)] = static_cast<uint8_t>(data);
    return 0;
}

bool clsCmcEeprom::ReadBit(int64_t adr, int bit) const {
    if (!IsValid(adr) || bit < 0 || bit > 7) return false;
    return (bytes_[static_cast<size_t>(adr)] >> bit) & 1;
}

int clsCmcEeprom::FillBlock(int64_t adr, uint8_t data, int64_t siz) {
    // With a 7680-byte image, adr 7670 and siz 20 end at 7689, so nothing is filled and 1 is
    // returned.
    if (siz < 1 || !IsValid(adr) || !IsValid(adr + siz - 1)) return 1;
    std::fill_n(bytes_.begin() + adr, siz, data);
    return 0;
}

int clsCmcEeprom::WriteBlock(int64_t adr, const std::vector<uint8_t>& bytes) {
    const int64_t n = static_cast<int64_t>(bytes.size());
    if (n < 1 || !IsValid(adr) || !IsValid(adr + n - 1)) return 1;
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + adr);
    return 0;
}

std::vector<uint8_t> clsCmcEeprom::ReadBlock(int64_t adr, int64_t n) const {
    std::vector<uint8_t> out;
    for (int64_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(ReadByte(adr + i)));
    return out;
}
