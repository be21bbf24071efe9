#pragma once

#include <cstdint>
#include <string>

#include "protocol/CloneProtocol.h"

// Byte helpers of the adjust utility and its critical error box.
namespace Common {

inline constexpr char kAppTitle[] = "VC-6600LX ADJ Rev.1.0";

// Pairs of hex digits to bytes; blanks are skipped and a trailing single digit is dropped.
clonewire::Bytes HexToBytes(const std::string& text);
// Two upper-case hex digits per byte.
std::string BytesToHex(const clonewire::Bytes& bytes);
std::string BytesToHex(const uint8_t* bytes, size_t count);
// n as exactly two upper-case hex digits.
std::string Hex2(int n);
// The two hex digits of n, each as the hex text of its ASCII code: 0x0F -> "3046".
std::string ByteToAsciiHex(int n);
// The bytes read as hexadecimal characters: 31 41 -> 26. Reading stops at the first character
// that is not a hex digit; no digit gives 0.
int HexBytesToInt(const uint8_t* bytes, size_t count);
// One byte per character.
clonewire::Bytes TextToByteString(const std::string& text);

// A critical message box titled with the program's title; the two characters backslash-n
// become line breaks.
void ShowError(const std::string& text);

}  // namespace Common
