/*
 * Builds the cell handlers of the label table from two parts. An IntField is a getter and setter
 * over a datItem field or bits of an image byte, plus the largest value that place can hold. A
 * codec then edits and displays the value. The numeric handlers all run EditField first, then,
 * unless the codec opened the in-place editor, show the value now stored. Text handlers edit a
 * copy of an image block and store it back only on a change. A handler returns 1 when it wrote and
 * 0 otherwise.
 */
#include "radclone/model/CellHandlers.h"

#include <vector>

#include "radclone/core/MemoryMap.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/DigitCodec.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/ListCodec.h"
#include "radclone/model/SegTextCodec.h"
#include "radclone/model/TextCodec.h"
#include "radclone/model/datItem.h"

using codectext::Format;

namespace cellhandlers {

IntField Item(uint8_t& (*field)(datItem&), int width) {
    // Width 3 gives max 7; the setter masks with max, so 9 is stored as 1.
    const int32_t max = (1 << width) - 1;
    return {[field](Ctx& c) { return static_cast<int32_t>(field(c.item)); },
            [field, max](Ctx& c, int32_t v) { field(c.item) = static_cast<uint8_t>(v & max); }, max};
}

IntField Item16(uint16_t& (*field)(datItem&), int bits) {
    const int32_t max = (1 << bits) - 1;
    return {[field](Ctx& c) { return static_cast<int32_t>(field(c.item)); },
            [field, max](Ctx& c, int32_t v) { field(c.item) = static_cast<uint16_t>(v & max); }, max};
}

IntField Global(int32_t address, int shift, int width) {
    // The same mask bounds both the setter's value and max: width 2 gives max 3.
    return {[=](Ctx& c) { return static_cast<int32_t>(imagebits::Bits(c.image, address, shift, width)); },
            [=](Ctx& c, int32_t v) { imagebits::SetBits(c.image, address, shift, width, static_cast<unsigned>(v)); },
            (1 << width) - 1};
}

IntField GlobalSplit(int32_t address, int highBit, int lowBit) {
    return {[=](Ctx& c) {
                // The high bit becomes bit 1 of the value and the low bit becomes bit 0, so high
                // set and low clear reads as 2.
                return static_cast<int32_t>(imagebits::Bits(c.image, address, highBit, 1) << 1 |
                                            imagebits::Bits(c.image, address, lowBit, 1));
            },
            [=](Ctx& c, int32_t v) {
                imagebits::SetBits(c.image, address, highBit, 1, static_cast<unsigned>(v >> 1 & 1));
                imagebits::SetBits(c.image, address, lowBit, 1, static_cast<unsigned>(v & 1));
            },
            3};
}

namespace {

// Runs an edit on the field's value and writes back a changed value the place can hold.
template <typename Edit>
int EditField(Ctx& c, const IntField& f, Edit edit) {
    int32_t v = f.get(c);
    // The edit returns false when it took nothing; nothing is written then.
    if (!edit(v)) return 0;
    // The handler then returns 0, and the display below shows the value still stored.
    if (v < 0 || v > f.max) return 0;  // a list item the place cannot hold
    f.set(c, v);
    return 1;
}

}  // namespace

Handler List(IntField f, std::string list, int32_t listLabel) {
    return [f, list, listLabel](Ctx& c) {
        int changed = EditField(c, f, [&](int32_t& v) { return ListCodec::Edit(c.call, v, list, listLabel); });
        // The display reads the field again, so it shows the stored value, not the typed one.
        if (!c.call.EditorOpened()) c.call.r.outputText = ListCodec::Display(c.call, f.get(c), list, listLabel);
        return changed;
    };
}

Handler Number(IntField f, NumberCodec::Number n) {
    return [f, n](Ctx& c) {
        int changed = EditField(c, f, [&](int32_t& v) { return NumberCodec::EditNumber(c.call, v, n); });
        if (!c.call.EditorOpened()) c.call.r.outputText = NumberCodec::NumberDisplay(n, f.get(c));
        return changed;
    };
}

Handler Fixed(IntField f, NumberCodec::Fixed spec) {
    return [f, spec](Ctx& c) {
        int changed = EditField(c, f, [&](int32_t& v) { return NumberCodec::EditFixed(c.call, v, spec); });
        if (!c.call.EditorOpened()) c.call.r.outputText = NumberCodec::FixedDisplay(spec, f.get(c));
        return changed;
    };
}

Handler Timer(IntField f, int32_t u, bool offAllowed) {
    return [f, u, offAllowed](Ctx& c) {
        int changed = EditField(c, f, [&](int32_t& v) { return NumberCodec::EditTimer(c.call, v, u, offAllowed); });
        if (!c.call.EditorOpened()) c.call.r.outputText = NumberCodec::TimerDisplay(c.call, f.get(c), u, offAllowed);
        return changed;
    };
}

Handler CodeSelect(IntField f, std::string list, int32_t listLabel, int matchMode) {
    return [f, list, listLabel, matchMode](Ctx& c) {
        int changed =
            EditField(c, f, [&](int32_t& v) { return ListCodec::CodeSelect(c.call, v, list, listLabel, matchMode); });
        if (!c.call.EditorOpened()) c.call.r.outputText = ListCodec::Display(c.call, f.get(c), list, listLabel);
        return changed;
    };
}

Handler DigitSet(IntField f, int width, int first, int last, bool lettered) {
    const int n = last - first + 1;
    // For width 8, first 0 and last 4: n is 5 and shift is 3, so the digit set occupies bits 3 to
    // 7.
    const int shift = width - n;
    return [=](Ctx& c) {
        int changed = EditField(c, f, [&](int32_t& v) {
            uint32_t bits = static_cast<uint32_t>(v) >> shift;
            if (!DigitCodec::EditSet(c.call, bits, first, last, lettered)) return false;
            // The low shift bits of the old value are kept below the edited set: v = 0b10110101
            // keeps 0b101.
            v = static_cast<int32_t>((static_cast<uint32_t>(v) & ((1u << shift) - 1)) | bits << shift);
            return true;
        });
        if (!c.call.EditorOpened())
            c.call.r.outputText =
                DigitCodec::SetDisplay(static_cast<uint32_t>(f.get(c)) >> shift, first, last, lettered);
        return changed;
    };
}

Handler SingleDigit(int32_t address, int32_t maxDigit) {
    // The whole byte at address, with max 255.
    IntField f = Global(address, 0, 8);
    return [f, maxDigit](Ctx& c) {
        int changed = EditField(c, f, [&](int32_t& v) { return NumberCodec::EditSingleDigit(c.call, v, maxDigit); });
        // Only the low four bits are shown, as one hex digit: 12 shows as "C".
        if (!c.call.EditorOpened()) c.call.r.outputText = std::string(1, "0123456789ABCDEF"[f.get(c) & 15]);
        return changed;
    };
}

Handler Text(int32_t address, int length) {
    return [address, length](Ctx& c) {
        // The codec edits this copy, and the image is changed only when the codec reports a
        // change.
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        c.image.GetBlock(address, bytes.data(), length);
        int changed = TextCodec::Edit(c.call, bytes.data(), length);
        if (changed) c.image.SetBlock(address, bytes.data(), length);
        if (!c.call.EditorOpened()) c.call.r.outputText = TextCodec::Display(bytes.data(), length);
        return changed;
    };
}

namespace {

Segchar::UserPatterns UserPatternsOf(const cmcEeprom& image) {
    // Two bytes for each user code, read as one block.
    uint8_t bytes[2 * Segchar::kUserCodes];
    image.GetBlock(memmap::kCustomChars, bytes, static_cast<int32_t>(sizeof bytes));
    return Segchar::UserPatternsFrom(bytes);
}

int EditSegText(Ctx& c, uint8_t* bytes, int length) {
    int changed = SegTextCodec::Edit(c.call, bytes, length);
    // No display text or preview is set while the editor is open.
    if (c.call.EditorOpened()) return changed;
    c.call.r.outputText = SegTextCodec::Display(bytes, length);
    SegTextCodec::Preview(c.call, bytes, length, c.self.Segments(), UserPatternsOf(c.image));
    return changed;
}

// The pattern as typed: a decimal number, or hexadecimal after "0x". The reject line when it
// is not one, or does not fit 16 bits; -1 when it is.
int ParsePattern(const std::string& typed, int64_t& value) {
    const std::string t = codectext::Trim(typed);
    if (t.empty()) return reject::kEmpty;
    // A "0x" or "0X" prefix selects hex; a lone "0" is decimal.
    const bool hex = t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    const std::string digits = hex ? t.substr(2) : t;
    // "0x" with nothing after it is not a number.
    if (digits.empty()) return reject::kNotANumber;
    value = 0;
    for (char ch : digits) {
        const int d = ch >= '0' && ch <= '9'          ? ch - '0'
                      : hex && ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                      : hex && ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                      : -1;
        if (d < 0) return reject::kNotANumber;
        value = value * (hex ? 16 : 10) + d;
        // The check after each digit keeps the value from growing far past 16 bits: "70000" is
        // rejected at its fifth digit.
        if (value > 0xFFFF) return reject::kOutOfRange;
    }
    return -1;
}

}  // namespace

Handler SegTextName(int first, int length) {
    // Edits the item's name bytes in place, with no copy, so the change goes straight into the
    // item.
    return [first, length](Ctx& c) { return EditSegText(c, c.item.name.data() + first, length); };
}

Handler SegText(int32_t address, int length) {
    return [address, length](Ctx& c) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        c.image.GetBlock(address, bytes.data(), length);
        int changed = EditSegText(c, bytes.data(), length);
        if (changed) c.image.SetBlock(address, bytes.data(), length);
        return changed;
    };
}

Handler UserPattern() {
    return [](Ctx& c) {
        cmcCellObj& r = c.call.r;
        int changed = 0;
        // A popup choice brings its text in the linked request, not in this one.
        const bool choice = r.inputKind == cmcCellObj::kPopupChoice && r.link;
        if (c.call.Committing() || choice) {
            int64_t value = 0;
            // A result of 0 or more is the reject line; -1 means the value parsed.
            if (const int why = ParsePattern(choice ? r.link->inputText : r.inputText, value); why >= 0) {
                c.call.Reject(reject::kKey, why);
            } else if (value != c.item.pattern) {
                c.item.pattern = static_cast<uint16_t>(value);
                changed = 1;
            }
        } else if (r.inputKind == cmcCellObj::kCommandInput) {
            const int32_t key = r.command;
            const std::string shown = Format("%d", c.item.pattern);
            if (key == cmcCellObj::kEnter || key == cmcCellObj::kSpace || key == cmcCellObj::kBackspace) {
                // Enter, Space and Backspace prefer the pattern editor popup when the request has
                // popups and a sheet and the popup opens. Otherwise they open the in-place editor
                // on the decimal text, all of it selected.
                if (r.popups && r.sheet && r.popups->OpenPatternEditor(r, c.item.pattern))
                    c.call.answer = cmcCellObj::kPopupOpened;
                else
                    c.call.OpenEditor(shown, 0, static_cast<int32_t>(shown.size()));
            } else if (codectext::IsDigit(key)) {
                // A typed digit starts the editor holding just that digit, with the caret after
                // it.
                c.call.OpenEditor(std::string(1, static_cast<char>(key)), 1, 0);
            }
        }
        if (c.call.EditorOpened()) return changed;
        r.outputText = Format("%d", c.item.pattern);
        if (r.canvas && !c.self.Segments().Empty()) {
            Segchar::UserPatterns user{};
            // The pattern is drawn as the first user code, so slot 0 holds it and the text is that
            // single code.
            user[0] = c.item.pattern;
            const Segchar* segments = &c.self.Segments();
            // The paint callback keeps a pointer to this cell's segment set, not a copy.
            r.paint = [segments, user](platform::Canvas& canvas, const platform::Box& rect) {
                segments->DrawText(canvas, segments->GlyphBox(rect), 1, 1,
                                   std::string(1, static_cast<char>(Segchar::kFirstUserCode)), user);
            };
        }
        return changed;
    };
}

Handler Show(std::function<std::string(Ctx&)> text) {
    return [text](Ctx& c) {
        c.call.r.outputText = text(c);
        // Always 0: a shown text never changes the image.
        return 0;
    };
}

}  // namespace cellhandlers
