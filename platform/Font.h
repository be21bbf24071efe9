#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A font as the definitions describe it, kept as plain data until something is painted with it.
// The height is stored; the point size is derived from it at 96 pixels per inch, so setting one
// changes the other.
struct Font {
    enum Style : uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };
    enum Pitch : uint8_t { kDefaultPitch = 0, kFixedPitch = 1, kVariablePitch = 2 };
    static constexpr int32_t kPixelsPerInch = 96;

    uint8_t charset = 1;  // DEFAULT_CHARSET
    std::string name = "Sans";
    uint32_t color = 0x80000008;  // clWindowText
    int32_t height = -11;         // negative: character height without internal leading
    uint8_t style = 0;
    uint8_t pitch = kDefaultPitch;

    int32_t Size() const { return -MulDiv(height, 72, kPixelsPerInch); }
    void SetSize(int32_t points) { height = -MulDiv(points, kPixelsPerInch, 72); }

    bool operator==(const Font&) const = default;

    // a * b / c rounded to the nearest integer, halves away from zero.
    static int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
        if (c == 0) return -1;
        int64_t p = static_cast<int64_t>(a) * b;
        bool negative = (p < 0) != (c < 0);
        int64_t ap = p < 0 ? -p : p;
        int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
        int64_t q = (ap + ac / 2) / ac;
        return static_cast<int32_t>(negative ? -q : q);
    }
};

}  // namespace platform
