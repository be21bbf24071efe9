#pragma once

#include <array>
#include <cstdint>
#include <string>

struct CodecCall;

// Digit-valued fields: a set of digit positions shown one character each (with the bit-field
// dialog), the DTMF code of a DTMF memory and the 5-tone codes.
class DigitCodec final {
public:
    static constexpr int kMaxDtmfDigits = 24;
    static constexpr int kMaxCodeDigits = 8;

    // bits: position first + i in bit (n - 1 - i), n = last - first + 1 (at most 25).
    static std::string SetDisplay(uint32_t bits, int first, int last, bool lettered);
    static int EditSet(CodecCall& call, uint32_t& bits, int first, int last, bool lettered);

    static std::string DtmfDisplay(const std::array<uint8_t, 24>& digits, int count);
    static int EditDtmf(CodecCall& call, std::array<uint8_t, 24>& digits, uint8_t& count);

    static std::string CodeDisplay(const std::array<uint8_t, 4>& code, uint8_t mask, uint8_t group, bool withMask);
    static int EditCode(CodecCall& call, std::array<uint8_t, 4>& code, uint8_t& mask, uint8_t group, bool rx);
};
