/*
 * Converts between the raw bytes of a segment text and the printable escape notation. Write
 * escapes the bytes one at a time. Read decodes a notation text back into bytes.
 */
#include "radclone/model/cuiFSegText.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string cuiFSegText::Write(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // A byte below 16 has no escape form and ends the text, so bytes 'A', 'B', 0x05, 'C' write
        // as "AB".
        if (b < 16) break;
        if (b == '%') {
            text += "%%";
        } else if (b >= 32 && b <= 126) {
            text += static_cast<char>(b);
        } else {
            text += '%';
            // The high nibble comes first, then the low one: byte 0xC8 becomes "%C8".
            text += kHex[b >> 4];
            text += kHex[b & 15];
        }
    }
    return text;
}

std::string cuiFSegText::Read(std::string_view text) {
    text = text.substr(0, kMaxLength);
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Tested before the hex case, so "%%41" reads as '%', '4', '1' and not as '%' followed by
        // byte 0x41.
        if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            bytes += '%';
            ++i;
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0 &&
                   HexValue(text[i + 1]) > 0) {
            // A value below 16 (first digit 0) cannot be written: the '%' is taken literally.
            bytes += static_cast<char>(HexValue(text[i + 1]) << 4 | HexValue(text[i + 2]));
            i += 2;
        } else {
            // Characters below 32 become blanks. Bytes 127..255 typed directly pass through
            // unchanged.
            bytes += c >= 32 ? static_cast<char>(c) : ' ';
        }
    }
    return bytes;
}
