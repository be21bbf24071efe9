#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Font.h"

// The context-free pieces of the cell language. The overlay is single-byte (Windows-1252), so no
// byte is ever the lead byte of a double-byte character and every byte can be a syntax character.
namespace cellsyntax {

// Splits the first cell off a row line at the first '|' not escaped by a backslash. The cell
// keeps its backslashes; rest is the text after that '|' (empty when there is none).
std::string_view SplitRowCell(std::string_view line, std::string_view& rest);

// Bytes inside '{' .. '}' go to attributes, the others to text; braces are dropped.
void SplitStreams(std::string_view cell, std::string& attributes, std::string& text);

// A decimal number as the C library reads it: leading blanks, an optional sign, digits; 0 when
// there is none. ok tells whether any digit was read.
int32_t ParseDecimal(std::string_view s, bool* ok = nullptr);

// v + 1; the largest value wraps to the smallest, as 32-bit counters and indexes always have.
int32_t Successor(int32_t v);

// "@chN" at the start of s with exactly one digit. Returns N, or -1 when s does not start with a
// valid counter reference. length receives the characters taken.
int CounterReference(std::string_view s, size_t* length = nullptr);

// The display text of a text stream: trimmed, then with its escapes replaced. counters may be
// null (menus, toolbars); a counter reference then is the fatal "Ch No. Error".
std::string DecodeText(std::string_view stream, const int32_t* counters);

// Applies up to seven comma-separated fields: charset, name, colour, height, size, style, pitch.
// Empty and unknown fields leave the font as it was. Heights are held within kMaxFontHeight.
inline constexpr int32_t kMaxFontHeight = 4096;
void ApplyFontSpec(std::string_view spec, platform::Font& font);

[[noreturn]] void CounterError();

}  // namespace cellsyntax
