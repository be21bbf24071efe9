/*
 * Converts digit-valued fields between their stored form and their display text, and handles their
 * keys. A position set is a bitmask, a DTMF code is a digit array with a count, and a 5-tone code
 * is packed nibbles plus a wildcard mask. Each Edit method either commits the typed text or the
 * dialog choice and returns 1 only on a change, or passes keys to the shared editor keys. It shows
 * the matching Display text there.
 */
#include "radclone/model/DigitCodec.h"

#include <cctype>
#include <cstdlib>

#include "radclone/core/cmcEeprom.h"
#include "radclone/model/CodecCall.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/EditorKeys.h"
#include "radclone/sheet/cmcCellCapsule.h"

using namespace codectext;

namespace {

// With lettered sets, these replace positions 1, 2 and 3.
constexpr char kLetters[] = "OGP";
// Indexed by nibble: 10..13 show as A..D, 14 as '*' and 15 as '#'.
constexpr char kDtmfAlphabet[] = "0123456789ABCD*#";
constexpr char kCodeAlphabet[] = "0123456789ABCDE*";

int Positions(int first, int last) {
    return last - first + 1;
}

// The dialog carries a set as 26 bits with the first position in bit 25.
uint32_t ToDialog(uint32_t bits, int n) {
    // Example: n = 10 shifts by 16, putting the first position in bit 25.
    return bits << (26 - n);
}
uint32_t FromDialog(uint32_t value, int n) {
    // This undoes ToDialog and masks to n bits, so stray low bits from the dialog are dropped.
    return (value >> (26 - n)) & ((1u << n) - 1);
}

}  // namespace

std::string DigitCodec::SetDisplay(uint32_t bits, int first, int last, bool lettered) {
    const int n = Positions(first, last);
    std::string s;
    for (int i = 0; i < n; ++i) {
        // The leftmost character is the highest bit. With first 1, last 3 and bits 0b101 this
        // shows "1_3", or "O_P" when lettered.
        if (!(bits >> (n - 1 - i) & 1)) {
            s += '_';
        } else if (lettered && first + i >= 1 && first + i <= 3) {
            s += kLetters[first + i - 1];
        } else {
            // Position 10 shows as '0' through % 10.
            s += static_cast<char>('0' + (first + i) % 10);
        }
    }
    return s;
}

int DigitCodec::EditSet(CodecCall& call, uint32_t& bits, int first, int last, bool lettered) {
    const int n = Positions(first, last);
    const uint32_t all = (1u << n) - 1;
    const uint32_t before = bits;
    if (call.Choosing()) {
        // The dialog returns its choice as decimal text.
        bits = FromDialog(static_cast<uint32_t>(std::strtoul(call.r.link->inputText.c_str(), nullptr, 10)), n);
        // With no text, the capsule's index is taken as the dialog value.
        if (call.r.link->inputText.empty()) bits = FromDialog(static_cast<uint32_t>(call.r.link->capsule->index), n);
        return bits == before ? 0 : 1;
    }
    const int32_t key = call.Command();
    int position = -1;
    // Key '0' means position 10, and keys 1..9 mean themselves.
    if (IsDigit(key)) position = key == '0' ? 10 : key - '0';
    if (lettered) {
        for (int k = 0; k < 3; ++k) {
            // Adding 32 to an uppercase ASCII letter gives its lowercase form.
            if (key == kLetters[k] || key == kLetters[k] + 32) position = k + 1;
        }
    }
    // Example: first 1, last 10 and key '3' toggle bit 10 - 1 - 2 = 7. A position outside
    // first..last falls through to the other keys.
    if (position >= first && position <= last) {
        bits ^= 1u << (n - 1 - (position - first));
    } else if (key == cmcCellObj::kSpace) {
        // An empty set becomes full, and any other set becomes empty.
        bits = bits == 0 ? all : 0;
    } else if (key == cmcCellObj::kBackspace) {
        // Inverts only the n positions, so bits above them stay clear.
        bits = ~bits & all;
    } else if (key == cmcCellObj::kEnter && call.r.popups) {
        // No sheet name: the dialog generates its sheet for these digits (the overlay has none).
        call.r.popups->OpenBitFieldDialog(call.r, static_cast<int32_t>(ToDialog(bits, n)), first, last,
                                          lettered ? 3 : (first == 1 && last == 10 ? 2 : 0), 0, std::string());
        // Opening the dialog leaves bits as they were, so the return below is 0.
        call.answer = cmcCellObj::kPopupOpened;
    }
    return bits == before ? 0 : 1;
}

std::string DigitCodec::DtmfDisplay(const std::array<uint8_t, 24>& digits, int count) {
    // The & 15 keeps every stored byte inside the 16-character alphabet.
    std::string s;
    // A damaged count shows no more digits than the memory holds.
    for (int i = 0; i < count && i < kMaxDtmfDigits; ++i) s += kDtmfAlphabet[digits[static_cast<size_t>(i)] & 15];
    return s;
}

int DigitCodec::EditDtmf(CodecCall& call, std::array<uint8_t, 24>& digits, uint8_t& count) {
    if (call.Committing()) {
        // Example: "12a#" becomes the values 1, 2, 10 and 15. 'E' and 'F' give 14 and 15, which
        // show as '*' and '#'.
        std::string typed = Upper(KeepChars(call.r.inputText, "abcdefABCDEF*#"));
        std::array<uint8_t, 24> next{};
        size_t n = 0;
        // Input past 24 characters is dropped.
        for (; n < typed.size() && n < kMaxDtmfDigits; ++n) {
            char c = typed[n];
            next[n] = static_cast<uint8_t>(c == '*' ? 14 : c == '#' ? 15 : c <= '9' ? c - '0' : c - 'A' + 10);
        }
        // next holds zeros past n, so a nonzero byte beyond the old count also counts as a change.
        if (next == digits && n == count) return 0;
        digits = next;
        count = static_cast<uint8_t>(n);
        return 1;
    }
    // Hex digits, '*' and '#' start a new value.
    editorkeys::Handle(call, DtmfDisplay(digits, count),
                       [](int32_t k) { return std::isxdigit(k) != 0 || k == '*' || k == '#'; });
    return 0;
}

std::string DigitCodec::CodeDisplay(const std::array<uint8_t, 4>& code, uint8_t mask, uint8_t group, bool withMask) {
    std::string s;
    for (int j = 0; j < kMaxCodeDigits; ++j) {
        // The code ends at the first byte whose upper nibble is all ones.
        if (code[static_cast<size_t>(j / 2)] >= 0xF0) break;
        uint8_t nibble = GetNibble(code.data(), j);
        if (nibble == 15) break;
        // Mask bit 7 belongs to digit 0, bit 6 to digit 1, and so on.
        if (withMask && (mask >> (7 - j) & 1)) {
            s += '+';
        } else if (nibble == group) {
            s += '*';
        } else {
            s += kCodeAlphabet[nibble];
        }
    }
    return s;
}

int DigitCodec::EditCode(CodecCall& call, std::array<uint8_t, 4>& code, uint8_t& mask, uint8_t group, bool rx) {
    if (call.Committing()) {
        std::string typed = Upper(KeepChars(call.r.inputText, rx ? "abcdefgABCDEFG*+" : "abcdefgABCDEFG*"));
        // Positions not typed stay 0xFF, so the stored code ends where typing ended.
        std::array<uint8_t, 4> next{0xFF, 0xFF, 0xFF, 0xFF};
        uint8_t nextMask = 0;
        for (int j = 0; j < static_cast<int>(typed.size()) && j < kMaxCodeDigits; ++j) {
            char c = typed[static_cast<size_t>(j)];
            uint8_t v = 0;
            if (c == '+') {
                // Example: "1+3" sets mask 0x40 and stores nibbles 1, 0, 3. The '+' position holds
                // 0.
                nextMask |= static_cast<uint8_t>(0x80 >> j);
            } else if (c == '*' || c == 'G') {
                v = group & 15;
            } else if (c == 'F') {
                v = 15;  // ends the code, as in the radio
            } else {
                // A..E become 10..14.
                v = static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10);
            }
            SetNibble(next.data(), j, v);
        }
        // A transmit code keeps its existing mask. Any typed mask is discarded.
        if (!rx) nextMask = mask;
        if (next == code && nextMask == mask) return 0;
        code = next;
        mask = nextMask;
        return 1;
    }
    editorkeys::Handle(call, CodeDisplay(code, mask, group, rx), [](int32_t k) {
        return std::isxdigit(k) != 0 || k == '*' || k == 'G' || k == 'g' || k == '#' || k == '+';
    });
    return 0;
}
