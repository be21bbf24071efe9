#include "radclone/core/Cp1252.h"

#include <cstdint>

namespace cp1252 {

namespace {

// 0x80..0x9F. The five bytes the code page leaves undefined stand for the C1 control of the
// same number, as Windows reads them, so every byte survives the way there and back.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePoint(unsigned char b) {
    return b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : b;
}

// The byte of a character, or -1.
int ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) return 0x80 + i;
    }
    return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next character of utf8 from i (advanced past it); -1 for a byte that starts no character.
int64_t NextChar(std::string_view utf8, size_t& i) {
    const auto b = static_cast<unsigned char>(utf8[i++]);
    if (b < 0x80) return b;
    const int more = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (more < 0) return -1;
    char32_t c = b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) return -1;
        c = c << 6 | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    return c;
}

}  // namespace

std::string FromUnicode(std::string_view utf8, int* missing) {
    std::string out;
    int lost = 0;
    for (size_t i = 0; i < utf8.size();) {
        const int64_t c = NextChar(utf8, i);
        const int b = c < 0 ? -1 : ByteOf(static_cast<char32_t>(c));
        if (b < 0) ++lost;
        out += b < 0 ? ' ' : static_cast<char>(b);
    }
    if (missing) *missing = lost;
    return out;
}

std::string ToUnicode(std::string_view bytes) {
    std::string out;
    for (char b : bytes) AppendUtf8(out, CodePoint(static_cast<unsigned char>(b)));
    return out;
}

std::string CharOf(unsigned char byte) {
    std::string out;
    AppendUtf8(out, CodePoint(byte));
    return out;
}

}  // namespace cp1252
