/*
 * Formats numbers for the adjust screens. It pads text on the left, writes fixed-point numbers
 * with a chosen least count of integer digits, and rounds halves to even.
 */
#include "radcloneadj/ops/AdjFormat.h"

#include <cmath>
#include <cstdio>

namespace AdjFormat {

// Text already at or over the width comes back unchanged, so a value never loses digits.
std::string Right(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Fixed(double value, int decimals, int minInt) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    // A result that rounds to zero drops its minus sign, so -0.001 with two places gives "0.00"
    // rather than "-0.00".
    if (s == "-0" || s.rfind("-0.", 0) == 0) {
        bool allZero = s.find_first_not_of("-0.") == std::string::npos;
        if (allZero) s = s.substr(1);
    }
    const bool negative = !s.empty() && s[0] == '-';
    std::string digits = negative ? s.substr(1) : s;
    size_t point = digits.find('.');
    std::string integer = digits.substr(0, point);
    std::string rest = point == std::string::npos ? "" : digits.substr(point);
    // With minInt 0 a zero integer part disappears, so 0.5 with two places gives ".50". Otherwise
    // the integer part is padded with zeros, so 0.5 with minInt 3 gives "000.50".
    if (minInt == 0 && integer == "0") integer.clear();
    while (static_cast<int>(integer.size()) < minInt) integer = "0" + integer;
    return (negative ? "-" : "") + integer + rest;
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
long RoundEven(double v) {
    return std::lrint(v);  // the default rounding mode rounds halves to even
}

}  // namespace AdjFormat
