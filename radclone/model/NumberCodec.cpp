/*
 * Edits and shows numbers: integers with an offset and a step, fixed-point values, timers in units
 * per second, fixed-length digit strings and single hex digits. Each edit method handles three
 * request shapes through CodecCall. Committed text is parsed, clamped and narrowed. Space and
 * Backspace step through StepValue. Other keys open the in-place editor, directly or through
 * editorkeys::Handle, starting from the text the matching display method produces. Edit methods
 * return 1 only when the stored value changed.
 */
#include "radclone/model/NumberCodec.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "radclone/core/cmcGTex.h"
#include "radclone/model/CodecCall.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/EditorKeys.h"

using namespace codectext;

namespace {

int64_t Pow10(int p) {
    // A p of zero or less yields 1.
    int64_t v = 1;
    while (p-- > 0) v *= 10;
    return v;
}

// One step up or down; past an end to the other end, or to the end itself when stopping there.
int32_t StepValue(int32_t value, int32_t delta, int32_t min, int32_t max, bool stopAtEnds) {
    // The sum is formed in 64 bits, so value + delta cannot overflow before it is compared. With
    // range 0..255, value 255 and delta 1 give 0 when wrapping, or 255 when stopping at the ends.
    int64_t next = static_cast<int64_t>(value) + delta;
    if (next > max) return stopAtEnds ? max : min;
    if (next < min) return stopAtEnds ? min : max;
    return static_cast<int32_t>(next);
}

// A decimal number as its digits and how many of them follow the point (up to a second point).
// The text holds at most 9 characters, so the digits fit.
bool ParseDigits(std::string_view text, int64_t& digits, int& decimals) {
    digits = 0;
    decimals = 0;
    bool point = false, any = false;
    for (char c : text) {
        // Only the first point is taken; a second one stops the scan as a non-digit. "1.25" gives
        // digits 125 and decimals 2, while "1.2.5" gives 12 and 1. The result is false when no
        // digit was read.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        digits = digits * 10 + (c - '0');
        decimals += point ? 1 : 0;
        any = true;
    }
    return any;
}

int32_t KeyDelta(int32_t key) {
    // Space gives +1 and Backspace -1. Every other key gives 0, so the callers'
    // if-with-initializer skips stepping.
    return key == cmcCellObj::kSpace ? 1 : key == cmcCellObj::kBackspace ? -1 : 0;
}

}  // namespace

std::string NumberCodec::NumberDisplay(const Number& n, int32_t value) {
    // A fixed text replaces the number whatever the value is.
    return n.fixedText ? std::string(n.fixedText) : Format("%d", value + n.offset);
}

int NumberCodec::EditNumber(CodecCall& call, int32_t& value, const Number& n) {
    const int32_t before = value;
    if (call.Committing()) {
        // A '-' is kept only when the shown range, min + offset, goes below zero.
        std::string text = KeepChars(call.r.inputText, n.min + n.offset < 0 ? "-." : ".");
        long double typed = 0;
        if (!ParseDecimal(text, typed)) {
            // The refusal names the range in shown units, that is min and max plus offset.
            call.Reject(reject::kKey, reject::kRangeForm, {int64_t{n.min} + n.offset, int64_t{n.max} + n.offset});
            return 0;
        }
        // "12.7" is not 127: a fraction is refused rather than its point dropped.
        if (typed != std::floor(typed)) {
            call.Reject(reject::kKey, reject::kNotWhole);
            return 0;
        }
        // Converts back to stored units. With offset 1 and step 5, typed 21 gives (21 - 1) / 5 = 4
        // units, stored as 20. Units are bounded to half the int32 range before being multiplied
        // by the step, and the result is then clamped to min..max.
        long double units = (typed - n.offset) / n.step;
        int64_t v = RoundClamp(units, INT32_MIN / 2, INT32_MAX / 2) * n.step;
        value = static_cast<int32_t>(Clamp(v, n.min, n.max));
        return value == before ? 0 : 1;
    }
    if (int32_t d = KeyDelta(call.Command())) {
        // Keys move by one step, wrapping past an end unless stopAtEnds is set.
        value = StepValue(value, d * n.step, n.min, n.max, n.stopAtEnds);
        return value == before ? 0 : 1;
    }
    const bool negatives = n.min + n.offset < 0;
    if (call.Command() == cmcCellObj::kEnter) {
        std::string shown = Format("%d", value + n.offset);
        // Enter opens the editor on the shown value, with all of it selected.
        call.OpenEditor(shown, 0, static_cast<int32_t>(shown.size()));
    } else if (IsDigit(call.Command()) || (negatives && call.Command() == '-')) {
        // A digit, or '-' when negatives are allowed, opens the editor holding just that key, with
        // the caret after it.
        call.OpenEditor(std::string(1, static_cast<char>(call.Command())), 1, 0);
    }
    return 0;
}

std::string NumberCodec::FixedDisplay(const Fixed& f, int32_t value) {
    const int64_t unit = Pow10(f.p);
    const int64_t shown = Pow10(f.q);
    // Division truncates toward zero, so the fraction is taken from the magnitude. That fraction
    // is then rescaled from p to q decimals. With p = 2 and q = 3, the value 1234 gives whole 12
    // and fraction 34 × 10 = 340, shown as " 12.340".
    const int64_t whole = value / unit;
    int64_t fraction = (value < 0 ? -value : value) % unit;
    fraction = f.q >= f.p ? fraction * (shown / unit) : fraction / (unit / shown);
    // When the whole part is 0, its sign is lost. For example, -5 with p = 2 and q = 1 has whole
    // 0, so the '-' is added by hand and the result is " -0.0".
    std::string sign = value < 0 && whole == 0 ? "-" : "";
    char format[32];
    // Builds "%3s.%0<q>d": the whole part right-aligned in three places, then q zero-padded
    // fraction digits.
    std::snprintf(format, sizeof format, "%%%ds.%%0%dd", 3, f.q);
    return Format(format, (sign + std::to_string(whole)).c_str(), static_cast<int>(fraction));
}

int NumberCodec::EditFixed(CodecCall& call, int32_t& value, const Fixed& f) {
    const int32_t before = value;
    if (call.Committing()) {
        // Only the first nine kept characters are parsed.
        std::string text = KeepChars(call.r.inputText, ".-").substr(0, 9);
        long double typed = 0;
        if (!ParseDecimal(text, typed)) {
            call.Reject(reject::kKey, reject::kRangeForm, {Trim(FixedDisplay(f, f.min)), Trim(FixedDisplay(f, f.max))});
            return 0;
        }
        // Scales the typed value to stored units; for example, 1.23 with p = 2 gives 123.
        int64_t units = RoundClamp(typed * static_cast<long double>(Pow10(f.p)), INT32_MIN, INT32_MAX);
        // C++ % keeps the sign of the dividend, so this truncates toward zero to a multiple of
        // step: 123 becomes 120 and -123 becomes -120, for step 5.
        units -= units % f.step;
        value = static_cast<int32_t>(Clamp(units, f.min, f.max));
        return value == before ? 0 : 1;
    }
    // Stepping is offered only when stepKeys is set, and it always wraps at the ends.
    if (f.stepKeys) {
        if (int32_t d = KeyDelta(call.Command())) {
            value = StepValue(value, d * f.step, f.min, f.max, false);
            return value == before ? 0 : 1;
        }
    }
    // Other keys go to editorkeys::Handle, starting from the current display text. Digits and '-'
    // are the accepted keys.
    editorkeys::Handle(
        call, Trim(FixedDisplay(f, value)), [](int32_t k) { return IsDigit(k) || k == '-'; }, true);
    return 0;
}

std::string NumberCodec::TimerDisplay(CodecCall& call, int32_t value, int32_t u, bool offAllowed) {
    // Zero shows the overlay's "off" text only when off is allowed.
    if (value == 0 && offAllowed) return call.overlay.GetText(kTimerOff);
    // Whole seconds, then milliseconds. With u = 10, the value 25 gives 2 and 25 × 1000 / 10 %
    // 1000 = 500, shown as "  2.500".
    return Format("%3d.%03d", value / u, value * 1000 / u % 1000);
}

int NumberCodec::EditTimer(CodecCall& call, int32_t& value, int32_t u, bool offAllowed) {
    const int32_t before = value;
    if (call.Committing()) {
        std::string off = KeepChars(call.r.inputText, "ofOF");
        // Off is recognised when the first two characters kept from the input are o and f, in
        // either case.
        if (off.size() >= 2 && (off[0] == 'o' || off[0] == 'O') && (off[1] == 'f' || off[1] == 'F')) {
            if (!offAllowed) {
                call.Reject(reject::kKey, reject::kNoOff);
                return 0;
            }
            value = 0;
            return value == before ? 0 : 1;
        }
        std::string text = KeepChars(call.r.inputText, ".").substr(0, 9);
        int64_t digits = 0;
        int decimals = 0;
        if (!ParseDigits(text, digits, decimals)) {
            call.Reject(reject::kKey, text.empty() ? reject::kEmpty : reject::kNotANumber);
            return 0;
        }
        // The integer part of (seconds + 0.0005) * u, worked out exactly: a half unit rounds up.
        const int64_t scale = Pow10(decimals + 4);
        // "1.25" with u = 10 gives digits 125 and decimals 2, so (1250000 + 500) × 10 / 10^6 = 12
        // units. "0.05" with u = 20 gives (50000 + 500) × 20 / 10^6 = 1.
        const int64_t units = (digits * 10000 + 5 * Pow10(decimals)) * u / scale;
        // The result is clamped to 0..255 units.
        value = static_cast<int32_t>(Clamp(units, 0, 255));
        return value == before ? 0 : 1;
    }
    if (int32_t d = KeyDelta(call.Command())) {
        // Keys step by a single unit, wrapping between 0 and 255.
        value = StepValue(value, d, 0, 255, false);
        return value == before ? 0 : 1;
    }
    // A zero timer with off allowed opens the editor on "0.000" rather than the off text, so the
    // editor starts from a number.
    std::string shown = value == 0 && offAllowed ? std::string("0.000") : Trim(TimerDisplay(call, value, u, false));
    editorkeys::Handle(
        call, shown, [](int32_t k) { return IsDigit(k) || k == 'o' || k == 'O'; }, true);
    return 0;
}

int NumberCodec::EditDigits(CodecCall& call, std::string& digits) {
    const std::string before = digits;
    if (call.Committing()) {
        std::string typed = KeepChars(call.r.inputText, "");
        if (typed.empty()) {
            call.Reject(reject::kKey, reject::kEmpty);
            return 0;
        }
        const size_t n = digits.size();
        // The field keeps its length, digits.size(). Short input is zero-padded on the left and
        // long input keeps its leading characters: for a 4-digit field, "12" becomes "0012" and
        // "123456" becomes "1234".
        if (typed.size() < n) typed.insert(0, n - typed.size(), '0');
        digits = typed.substr(0, n);
        return digits == before ? 0 : 1;
    }
    editorkeys::Handle(call, digits, [](int32_t k) { return IsDigit(k); });
    return 0;
}

int NumberCodec::EditSingleDigit(CodecCall& call, int32_t& value, int32_t maxDigit) {
    const int32_t before = value;
    if (call.Committing()) {
        std::string text = Upper(Trim(call.r.inputText));
        const char c = text.empty() ? 0 : text[0];
        // Only the first character counts, read as hex with letters uppercased. With maxDigit 9,
        // "A" is 10, so it is refused with the range "0".."9".
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0 || v > maxDigit) {
            call.Reject(reject::kKey, reject::kRangeForm, {std::string("0"), Format("%X", maxDigit)});
            return 0;
        }
        value = static_cast<int32_t>(v);
        return value == before ? 0 : 1;
    }
    // The editor starts from the low nibble written in hex, and accepts only hex-digit keys.
    editorkeys::Handle(call, Format("%X", value & 0xF), [](int32_t k) { return std::isxdigit(k) != 0; });
    return 0;
}
