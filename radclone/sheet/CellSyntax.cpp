/*
 * Reads the context-free pieces of the cell language: a row line split into cells, a cell split
 * into attribute and text streams, text decoded with its escapes and counter references, and a
 * comma-separated font spec applied to a Font. ParseDecimal is the shared number reader,
 * saturating to the 32-bit range, and ScaledOrAbsolute, DecodeText and the counter reader build on
 * it. Names of colours, charsets, styles and pitches are looked up through the CellNames
 * resolvers.
 */
#include "radclone/sheet/CellSyntax.h"

#include <algorithm>
#include <cstdio>

#include "platform/Fatal.h"
#include "radclone/sheet/CellNames.h"

namespace cellsyntax {

namespace {

// Spaces and every control byte count as blank; the unsigned cast keeps bytes at 0x80 and above
// from counting.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Only spaces are trimmed here, not tabs.
std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// '%P' scales the current value; otherwise a non-zero number replaces it. The result is held
// within +-limit, so that no definition can ask for a font no screen or sum of extents can take.
bool ScaledOrAbsolute(std::string_view field, int32_t current, int32_t limit, int32_t& result) {
    field = TrimLeft(field);
    bool ok = false;
    int64_t v = 0;
    // Current 12 with "%150" gives 18; a percentage that rounds to 0 becomes 1, so a scaled font
    // never vanishes.
    if (!field.empty() && field.front() == '%') {
        int32_t percent = ParseDecimal(field.substr(1), &ok);
        if (!ok) return false;
        v = static_cast<int64_t>(current) * percent / 100;
        if (v == 0) v = 1;
    } else {
        v = ParseDecimal(field, &ok);
        // An absolute 0 or a field without digits is rejected and leaves the value unchanged.
        if (!ok || v == 0) return false;
    }
    result = static_cast<int32_t>(std::clamp<int64_t>(v, -limit, limit));
    return true;
}

// The first recognised name clears the old style before bits are added, so "bold+italic" replaces
// it; with no recognised name the style stays.
void ApplyStyles(std::string_view field, uint8_t& style) {
    bool matched = false;
    while (true) {
        size_t plus = field.find('+');
        uint8_t bit = 0;
        if (ResolveFontStyle(Trim(field.substr(0, plus)), bit)) {
            if (!matched) style = 0;
            matched = true;
            style |= bit;
        }
        if (plus == std::string_view::npos) break;
        field.remove_prefix(plus + 1);
    }
}

}  // namespace

int32_t Successor(int32_t v) {
    // Unsigned addition wraps without signed overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u);
}

void CounterError() {
    platform::Fatal("Ch No. Error");
}

std::string_view SplitRowCell(std::string_view line, std::string_view& rest) {
    for (size_t i = 0; i < line.size(); ++i) {
        // A backslash skips the next byte, so "a\|b|c" gives the cell "a\|b" and rest "c".
        if (line[i] == '\\') {
            ++i;  // a trailing backslash simply ends the line
        } else if (line[i] == '|') {
            rest = line.substr(i + 1);
            return line.substr(0, i);
        }
    }
    rest = {};
    return line;
}

// Braces do not nest: a second '{' changes nothing and the first '}' ends the attributes;
// "x{bold}y" gives "bold" and "xy".
void SplitStreams(std::string_view cell, std::string& attributes, std::string& text) {
    attributes.clear();
    text.clear();
    bool inAttributes = false;
    for (char c : cell) {
        if (c == '{') {
            inAttributes = true;
        } else if (c == '}') {
            inAttributes = false;
        } else {
            (inAttributes ? attributes : text).push_back(c);
        }
    }
}

int32_t ParseDecimal(std::string_view s, bool* ok) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    bool any = false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        any = true;
        // Growth stops once v reaches 2^31, so v stays well inside int64 before being clamped;
        // "-99999999999" gives the smallest int32. ok is true even when the value was clamped.
        if (v < 0x80000000LL) v = v * 10 + (s[i] - '0');
    }
    if (ok) *ok = any;
    if (v > 0x7FFFFFFFLL) v = negative ? 0x80000000LL : 0x7FFFFFFFLL;
    return static_cast<int32_t>(negative ? -v : v);
}

int CounterReference(std::string_view s, size_t* length) {
    if (s.size() < 4 || s.substr(0, 3) != "@ch" || !IsDigit(s[3])) return -1;
    // Two-digit references such as "@ch12" are rejected, so N is 0 to 9 and the length is always
    // 4.
    if (s.size() > 4 && IsDigit(s[4])) return -1;
    if (length) *length = 4;
    return s[3] - '0';
}

std::string DecodeText(std::string_view stream, const int32_t* counters) {
    while (!stream.empty() && IsBlank(stream.front())) stream.remove_prefix(1);
    while (!stream.empty() && IsBlank(stream.back())) stream.remove_suffix(1);
    std::string out;
    out.reserve(stream.size());
    for (size_t i = 0; i < stream.size(); ++i) {
        char c = stream[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A lone trailing backslash is dropped.
        if (++i >= stream.size()) break;
        c = stream[i];
        if (c == 'n' || c == 'N') {
            out.push_back('\n');
        } else if (c == '_') {
            out.push_back(' ');
        } else if (c == '(' && i + 1 < stream.size() && stream[i + 1] == '@') {
            // With counters[2] = 7, "\(@ch2 +5)" gives "12"; decoding resumes after ')' or at the
            // end when none follows.
            size_t taken = 0;
            int n = CounterReference(stream.substr(i + 1), &taken);
            // CounterError does not return, so counters is never read through null or a bad index.
            if (n < 0 || !counters) CounterError();
            size_t j = i + 1 + taken;
            while (j < stream.size() && stream[j] == ' ') ++j;
            int64_t value = counters[n];
            if (j < stream.size() && stream[j] == '+') value += ParseDecimal(stream.substr(j + 1));
            size_t close = stream.find(')', j);
            i = close == std::string_view::npos ? stream.size() : close;
            char digits[24];
            std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
            // At most six characters are kept: -1234567 becomes "-12345".
            out.append(digits, std::min<size_t>(6, std::char_traits<char>::length(digits)));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void ApplyFontSpec(std::string_view spec, platform::Font& font) {
    // Fields go by position; a spec with fewer fields stops early, and text after a seventh comma
    // is ignored.
    for (int field = 0; field < 7; ++field) {
        size_t comma = spec.find(',');
        std::string_view f = spec.substr(0, comma);
        int32_t v = 0;
        switch (field) {
            case 0:
                ResolveCharset(Trim(f), font.charset);
                break;
            case 1:
                // Only leading spaces are trimmed from the name.
                if (!TrimLeft(f).empty()) font.name = std::string(TrimLeft(f));
                break;
            case 2:
                // The colour field is passed as written, without trimming.
                ResolveColor(f, font.color);
                break;
            case 3:
                if (ScaledOrAbsolute(f, font.height, kMaxFontHeight, v)) font.height = v;
                break;
            case 4:
                // The size limit is kMaxFontHeight in points at the font's pixels per inch.
                if (ScaledOrAbsolute(f, font.Size(), kMaxFontHeight * 72 / platform::Font::kPixelsPerInch, v)) {
                    font.SetSize(v);
                }
                break;
            case 5:
                ApplyStyles(f, font.style);
                break;
            case 6:
                ResolvePitch(Trim(f), font.pitch);
                break;
        }
        if (comma == std::string_view::npos) break;
        spec.remove_prefix(comma + 1);
    }
}

}  // namespace cellsyntax
