#pragma once

#include <string>
#include <string_view>

// The single-byte code page of the program's texts (Windows-1252) and Unicode (UTF-8), the one
// conversion between what a person types and what the image stores.
namespace cp1252 {

// The bytes of a UTF-8 text: a character that has a byte in the code page becomes that byte, any
// other character (and any byte that is not UTF-8) a blank. missing, when given, counts those.
std::string FromUnicode(std::string_view utf8, int* missing = nullptr);
// The UTF-8 text of code-page bytes; every byte has a character.
std::string ToUnicode(std::string_view bytes);
// The UTF-8 form of one byte.
std::string CharOf(unsigned char byte);

}  // namespace cp1252
