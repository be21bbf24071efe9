/*
 * Turns text of decimal digits into a value no greater than max, or into nothing.
 */
#include "platform/StrictNumber.h"

namespace platform {

std::optional<uint32_t> ParseDigits(std::string_view text, uint32_t max) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // The check runs after every digit, so the 64-bit value never exceeds max*10+9 and cannot
        // overflow.
        if (value > max) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace platform
