#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text helpers shared by the field codecs.
namespace codectext {

// Deletes every character that is neither a decimal digit nor in keep, keeping the order.
std::string KeepChars(std::string_view text, std::string_view keep);
std::string Trim(std::string_view text);
std::string Upper(std::string_view text);
// A decimal number with an optional leading '-' and at most one '.'; false when text holds no
// digit. Digits past the 18th significant place are read as zeros, so any length parses.
bool ParseDecimal(std::string_view text, long double& value);
// Half away from zero, then clamped to lo..hi before any narrowing.
int64_t RoundClamp(long double value, int64_t lo, int64_t hi);
int64_t Clamp(int64_t value, int64_t lo, int64_t hi);
bool IsDigit(int32_t key);
// The key is a printable character of the 7-bit set.
bool IsPrintable(int32_t key);
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Control characters as blanks, for one-line display.
std::string OneLine(std::string text);

}  // namespace codectext
