/*
 * Shows and edits values picked from the overlay's selection lists, working through CodecCall:
 * call.r is the request, call.lists the list cache, call.answer the reply. Each edit method
 * branches on the request shape. Committed text is matched against the item texts, a popup choice
 * takes the chosen capsule index, and command keys either step through the list or open a popup or
 * the in-place editor. Edit methods return 1 only when the stored value changed, and refusals go
 * through call.Reject. Channel attributes are three two-bit pairs plus a toggle bit. The ABC value
 * shows 1..32 as plain numbers and any other value as list text.
 */
#include "radclone/model/ListCodec.h"

#include <cstdlib>
#include <limits>

#include "radclone/model/CodecCall.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/EditorKeys.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcFCache.h"

using namespace codectext;

std::string ListCodec::Display(CodecCall& call, int32_t value, const std::string& list, int32_t listLabel) {
    return call.lists.ItemTextCached(list, listLabel, value);
}

namespace {

// The item whose text equals the typed text, else the only item it begins; case does not count.
bool TypedItem(const cmcFCache::Entry& e, const std::string& typed, int32_t& value) {
    // An exact match returns at once, wherever it stands. Otherwise prefix matches are counted:
    // with items "LOW", "LONG" and "HIGH", typed "LO" matches two and fails, while "H" matches one
    // and gives HIGH. The caller has already uppercased typed.
    int prefixMatches = 0;
    int32_t prefixValue = 0;
    for (const auto& item : e.byPosition) {
        std::string text = codectext::Upper(codectext::Trim(e.texts[static_cast<size_t>(item.text)]));
        if (text == typed) {
            value = item.value;
            return true;
        }
        if (text.compare(0, typed.size(), typed) == 0) {
            ++prefixMatches;
            prefixValue = item.value;
        }
    }
    // Zero or several prefix matches both fail, so an ambiguous abbreviation is refused rather
    // than guessed.
    if (prefixMatches != 1) return false;
    value = prefixValue;
    return true;
}

}  // namespace

int ListCodec::Edit(CodecCall& call, int32_t& value, const std::string& list, int32_t listLabel) {
    if (call.Committing()) {
        // Typed text (the command line's set) picks the item it names.
        std::string typed = Upper(Trim(call.r.inputText));
        int32_t found = value;
        // Empty input is refused with kEmpty, and a text that names no item with kNoCode.
        if (typed.empty() || !TypedItem(call.lists.Lookup(list, listLabel), typed, found)) {
            call.Reject(reject::kKey, typed.empty() ? reject::kEmpty : reject::kNoCode);
            return 0;
        }
        // An accepted text that names the current item still returns 0, since nothing changed.
        if (found == value) return 0;
        value = found;
        return 1;
    }
    if (call.Choosing()) {
        // In a popup choice, the capsule's index is the item value itself.
        int32_t chosen = call.r.link->capsule->index;
        if (chosen == value) return 0;
        value = chosen;
        return 1;
    }
    int32_t delta = 0;
    switch (call.Command()) {
        case cmcCellObj::kSpace:
        case '+':
            delta = 1;
            break;
        case cmcCellObj::kBackspace:
        case '-':
            delta = -1;
            break;
        case cmcCellObj::kEnter:
            // Enter opens the selection popup only when the request has a popup host. Without one
            // it falls through to a forward step.
            if (call.r.popups) {
                call.r.popups->OpenSelectionPopup(call.r, listLabel, value, list);
                call.answer = cmcCellObj::kPopupOpened;
                return 0;
            }
            delta = 1;
            break;
        default:
            // Any other key leaves the value alone.
            return 0;
    }
    call.lists.Lookup(list, listLabel);
    int32_t next = value;
    // StepItem writes the neighbouring item's value into next. If next comes back equal to value,
    // the call reports no change.
    call.lists.StepItem(list, listLabel, value, delta, next);
    if (next == value) return 0;
    value = next;
    return 1;
}

std::string ListCodec::AttrDisplay(uint8_t attr) {
    std::string s;
    // A pair shows its letter only when it reads 01 (low bit set, high bit clear). For example,
    // 0x06 has pair 0 = 10 and pair 1 = 01, so it shows "P". Bit 6 is never shown.
    if ((attr & 0x03) == 0x01) s += 'G';
    if ((attr & 0x0C) == 0x04) s += 'P';
    if ((attr & 0x30) == 0x10) s += 'E';
    return s;
}

bool ListCodec::ApplyAttrItem(uint8_t& attr, int32_t item) {
    // Item numbers outside 1..7 leave attr as it was and return false.
    if (item < 1 || item > 7) return false;
    if (item == 7) {
        attr ^= 0x40;
        return true;
    }
    // An odd item sets the pair's low bit and clears the high bit; an even item does the reverse.
    // Item 4 gives pair 2, so bit 0x08 is set and 0x04 cleared, and item 3 gives 0x04 set, 0x08
    // clear. After an odd item, AttrDisplay shows that pair's letter.
    const int pair = (item - 1) / 2 * 2;  // bits 0/1, 2/3 or 4/5
    const uint8_t on = static_cast<uint8_t>(1 << pair), off = static_cast<uint8_t>(2 << pair);
    attr = static_cast<uint8_t>(item % 2 == 1 ? (attr | on) & ~off : (attr & ~on) | off);
    return true;
}

// The result compares against the byte as it was on entry. Opening the popup, an ignored key, or a
// choice that ApplyAttrItem refuses therefore all return 0.
int ListCodec::Attributes(CodecCall& call, uint8_t& attr) {
    const uint8_t before = attr;
    if (call.Choosing()) {
        ApplyAttrItem(attr, call.r.link->capsule->index);
    } else if (call.Command() == cmcCellObj::kEnter && call.r.popups) {
        call.r.popups->OpenSelectionPopup(call.r, kFlex0, 1, kAttrList);
        call.answer = cmcCellObj::kPopupOpened;
    } else if (call.Command() >= '1' && call.Command() <= '7') {
        // Keys '1'..'7' act like the popup items with the same numbers.
        ApplyAttrItem(attr, call.Command() - '0');
    }
    return attr == before ? 0 : 1;
}

namespace {

// The value of the item whose text, read as a decimal number, is nearest to number.
bool NearestItem(const cmcFCache::Entry& e, long double number, int32_t& value) {
    // A text that does not parse counts as 0. Because the comparison is strict, the first of two
    // equally near items wins. With items "67.0", "69.3" and "71.9", the number 70 picks 69.3
    // (distance 0.7). The result is false only for a list with no items.
    long double best = std::numeric_limits<long double>::max();
    bool found = false;
    for (const auto& item : e.byPosition) {
        long double n = 0;
        if (!ParseDecimal(Trim(e.texts[static_cast<size_t>(item.text)]), n)) n = 0;
        long double d = n > number ? n - number : number - n;
        if (d < best) {
            best = d;
            value = item.value;
            found = true;
        }
    }
    return found;
}

bool PrefixItem(const cmcFCache::Entry& e, const std::string& typed, int32_t& value) {
    // Returns the first item, in position order, whose text begins with typed. Unlike TypedItem,
    // several matches are not treated as ambiguous.
    for (const auto& item : e.byPosition) {
        std::string text = Upper(Trim(e.texts[static_cast<size_t>(item.text)]));
        if (text.compare(0, typed.size(), typed) == 0 && text.size() >= typed.size()) {
            value = item.value;
            return true;
        }
    }
    return false;
}

}  // namespace

int ListCodec::CodeSelect(CodecCall& call, int32_t& value, const std::string& list, int32_t listLabel, int matchMode) {
    if (call.Committing()) {
        const cmcFCache::Entry& e = call.lists.Lookup(list, listLabel);
        std::string typed = Upper(Trim(call.r.inputText));
        int32_t found = value;
        bool ok = false;
        if (typed.empty()) {
            call.Reject(reject::kKey, reject::kEmpty);
            return 0;
        }
        // Modes 1 and 2 try a prefix match first.
        if (matchMode == 1 || matchMode == 2) ok = PrefixItem(e, typed, found);
        // The nearest-number search runs always in mode 0, but in mode 2 only after a failed
        // prefix match with at least two typed characters.
        if (!ok && (matchMode == 0 || (matchMode == 2 && typed.size() > 1))) {
            // A text starting "OF" (such as "OFF") becomes "0", so it selects the item nearest
            // zero. Any other text starting with 'O' becomes empty.
            if (typed[0] == 'O') typed = typed.size() > 1 && typed[1] == 'F' ? "0" : "";
            long double n = 0;
            ok = ParseDecimal(typed, n) && NearestItem(e, n, found);
        }
        if (!ok) {
            call.Reject(reject::kKey, reject::kNoCode);
            return 0;
        }
        if (found == value) return 0;
        value = found;
        return 1;
    }
    const int32_t key = call.Command();
    // Mode 0 opens the editor only for digits and 'o'/'O'; the other modes open it for any
    // printable key. Either way the editor holds that character with the caret after it.
    bool starts = matchMode == 0 ? (IsDigit(key) || key == 'o' || key == 'O') : (IsPrintable(key));
    if (starts) {
        call.OpenEditor(std::string(1, static_cast<char>(key)), 1, 0);
        return 0;
    }
    // All other requests, including popup choices, go to Edit for stepping and the popup.
    return Edit(call, value, list, listLabel);
}

std::string ListCodec::AbcDisplay(CodecCall& call, int32_t value) {
    // Codes 1..32 are shown as their number. Any other value is shown as its text in kAbcList.
    if (value >= 1 && value <= 32) return Format("%d", value);
    return Display(call, value, kAbcList);
}

int ListCodec::Abc(CodecCall& call, int32_t& value) {
    const int32_t before = value;
    if (call.Committing()) {
        std::string text = Upper(Trim(call.r.inputText));
        // A text starting "OF" counts as 0. The parsed number is then rounded and clamped into
        // 0..32.
        if (text.size() >= 2 && text[0] == 'O' && text[1] == 'F') text = "0";
        long double n = 0;
        if (!ParseDecimal(KeepChars(text, ""), n)) {
            call.Reject(reject::kKey, reject::kNotANumber);
            return 0;
        }
        value = static_cast<int32_t>(RoundClamp(n, 0, 32));
        return value == before ? 0 : 1;
    }
    // The list item (kFlex0, 1) stands for the whole set of codes. Choosing it opens the codes
    // popup at label kFlex1 and leaves the value unchanged.
    if (call.Choosing() && call.r.link->capsule->label == kFlex0 && call.r.link->capsule->index == 1) {
        // The code item stands for the list of codes itself.
        if (call.r.popups) {
            call.r.popups->OpenSelectionPopup(call.r, kFlex1, value, kAbcCodes);
            call.answer = cmcCellObj::kPopupOpened;
        }
        return 0;
    }
    const int32_t key = call.Command();
    if (key == cmcCellObj::kSpace || key == cmcCellObj::kBackspace) {
        const int32_t delta = key == cmcCellObj::kSpace ? 1 : -1;
        call.lists.Lookup(kAbcList, kFlex0);
        // While stepping, every code 1..32 is placed at list item 1.
        int32_t shown = value >= 1 && value <= 32 ? 1 : value;
        int32_t next = shown;
        call.lists.StepItem(kAbcList, kFlex0, shown, delta, next);
        // If a step lands on item 1, it steps once more in the same direction. Space and Backspace
        // therefore skip the code entry and move only among the list's other items.
        if (next == 1) call.lists.StepItem(kAbcList, kFlex0, next, delta, next);
        value = next;
        return value == before ? 0 : 1;
    }
    if (IsDigit(key) || key == '.' || key == 'o' || key == 'O') {
        call.OpenEditor(std::string(1, static_cast<char>(key)), 1, 0);
        return 0;
    }
    // Any other popup choice sets the value from its index, clamped to 0..32. This includes a
    // choice from the codes popup.
    if (call.Choosing()) {
        value = static_cast<int32_t>(Clamp(call.r.link->capsule->index, 0, 32));
        return value == before ? 0 : 1;
    }
    return Edit(call, value, kAbcList);
}
