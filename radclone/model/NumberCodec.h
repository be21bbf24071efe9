#pragma once

#include <cstdint>
#include <string>

struct CodecCall;

// Numbers typed or stepped: plain integers, fixed-point numbers, timers in fractions of a
// second, digit strings of fixed length and single hex digits. Typed text is read at any length
// and clamped before it is narrowed to the stored width.
class NumberCodec final {
public:
    struct Number {
        int32_t min = 0, max = 255;
        int32_t offset = 0;
        int32_t step = 1;
        const char* fixedText = nullptr;
        bool stopAtEnds = false;
    };
    struct Fixed {
        int p;             // stored decimals
        int q;             // shown decimals
        int32_t min, max;  // in stored units
        int32_t step;
        bool stepKeys;
    };
    static constexpr char kTimerOff[] = "GI_AppInd_TimerOff";

    static std::string NumberDisplay(const Number& n, int32_t value);
    static int EditNumber(CodecCall& call, int32_t& value, const Number& n);
    static std::string FixedDisplay(const Fixed& f, int32_t value);
    static int EditFixed(CodecCall& call, int32_t& value, const Fixed& f);
    static std::string TimerDisplay(CodecCall& call, int32_t value, int32_t unitsPerSecond, bool offAllowed);
    static int EditTimer(CodecCall& call, int32_t& value, int32_t unitsPerSecond, bool offAllowed);
    // Digits as characters '0'..'9', 'A'..'F' (one nibble each).
    static int EditDigits(CodecCall& call, std::string& digits);
    static int EditSingleDigit(CodecCall& call, int32_t& value, int32_t maxDigit);
};
