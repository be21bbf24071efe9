#pragma once

#include <cstdint>
#include <vector>

// The radio's EEPROM as the adjust utility holds it. Access outside the image never faults:
// reads give 0 or false, writes report 1 and change nothing.
class clsCmcEeprom final {
public:
    static constexpr int32_t kDefaultSize = 7680;

    clsCmcEeprom() { eeSize(kDefaultSize); }

    int32_t eeSize() const { return size_; }
    // Reallocates and clears the image.
    void eeSize(int32_t size);
    bool IsValid(int64_t adr) const { return adr >= 0 && adr < size_; }

    uint16_t ReadByte(int64_t adr) const;
    int WriteByte(int64_t adr, int data);
    bool ReadBit(int64_t adr, int bit) const;
    int FillBlock(int64_t adr, uint8_t data, int64_t siz);
    int WriteBlock(int64_t adr, const std::vector<uint8_t>& bytes);
    // The n bytes from adr; addresses outside the image read as 0.
    std::vector<uint8_t> ReadBlock(int64_t adr, int64_t n) const;

private:
    std::vector<uint8_t> bytes_;
    int32_t size_ = 0;
};
