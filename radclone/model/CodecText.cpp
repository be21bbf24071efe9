/*
 * Text and number helpers for the field codecs. They filter, trim and upper-case text, parse a
 * signed decimal into a long double, round and clamp to an integer range, classify key codes,
 * format printf-style into a string and blank control characters for display.
 */
#include "radclone/model/CodecText.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace codectext {

std::string KeepChars(std::string_view text, std::string_view keep) {
    std::string out;
    for (char c : text) {
        // Digits are kept whatever keep holds, so KeepChars("145.5 MHz", ".") gives "145.5".
        if ((c >= '0' && c <= '9') || keep.find(c) != std::string_view::npos) out += c;
    }
    return out;
}

std::string Trim(std::string_view text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = text.find_last_not_of(" \t\r\n");
    // b was found, so e >= b and the length e - b + 1 is at least 1.
    return std::string(text.substr(b, e - b + 1));
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool ParseDecimal(std::string_view text, long double& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long double v = 0;
    long double scale = 0;  // 0 before the point, then 0.1, 0.01, ...
    int significant = 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        // Only the first '.' starts the fraction. A second '.' fails the digit test below and ends
        // the number, so "1.2.3" reads as 1.2.
        if (c == '.' && scale == 0) {
            scale = 0.1L;
            continue;
        }
        // Parsing stops at the first other character and ignores the rest, so "12ab" reads 12. A
        // leading '+' or blank gives no digit, and the call returns false.
        if (c < '0' || c > '9') break;
        digits = true;
        int d = c - '0';
        // Example: in "0.00123", the leading zeros do not count. The 19th counted digit and all
        // later ones add zero.
        if (significant >= 18) d = 0;  // keeps huge inputs finite and exact enough
        if (v != 0 || d != 0) ++significant;
        if (scale == 0) {
            v = v * 10 + d;
        } else {
            v += d * scale;
            scale /= 10;
        }
    }
    // Text such as "-" or "." has no digit. value is then left untouched.
    if (!digits) return false;
    value = negative ? -v : v;
    return true;
}

int64_t RoundClamp(long double value, int64_t lo, int64_t hi) {
    // Example: 2.5 becomes 3 and -2.5 becomes -3.
    long double r = value < 0 ? -std::floor(-value + 0.5L) : std::floor(value + 0.5L);
    // The comparisons are made in long double, so a value outside lo..hi is never converted to
    // int64_t.
    if (r < static_cast<long double>(lo)) return lo;
    if (r > static_cast<long double>(hi)) return hi;
    return static_cast<int64_t>(r);
}

int64_t Clamp(int64_t value, int64_t lo, int64_t hi) {
    return value < lo ? lo : value > hi ? hi : value;
}

bool IsDigit(int32_t key) {
    return key >= '0' && key <= '9';
}

bool IsPrintable(int32_t key) {
    // Space (32) and DEL (127) are excluded.
    return key > 32 && key < 127;
}

std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a result longer than 255 characters and always terminates the buffer.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        // The cast keeps bytes of 128 and above, which are negative as char, from being blanked.
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    return text;
}

}  // namespace codectext
