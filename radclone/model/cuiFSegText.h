#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The escape notation in which display texts are shown and typed: '%' is written "%%", a byte
// from 32 to 126 as itself, a byte from 16 to 31 or from 127 to 255 as '%' and two upper-case
// hexadecimal digits; a byte below 16 ends the text. A segment text holds at most 255 bytes.
class cuiFSegText final {
public:
    static constexpr size_t kMaxLength = 255;

    // The notation of bytes, up to the first byte below 16.
    static std::string Write(std::string_view bytes);
    // The bytes of a notation text (its first 255 characters): "%%" is '%'; '%' and two hex
    // digits (either case) is that byte unless it is below 16, when the '%' stands for itself, as
    // does any other '%'; characters 32..255 stand for themselves, others become blanks.
    static std::string Read(std::string_view text);
};
