#include "radclone/model/CellHandlers.h"

#include <vector>

#include "radclone/core/cmcEeprom.h"
#include "radclone/model/DigitCodec.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/ListCodec.h"
#include "radclone/model/TextCodec.h"
#include "radclone/model/datItem.h"

namespace cellhandlers {

IntField Item(uint8_t& (*field)(datItem&), int width) {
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
    return {[=](Ctx& c) { return static_cast<int32_t>(imagebits::Bits(c.image, address, shift, width)); },
            [=](Ctx& c, int32_t v) { imagebits::SetBits(c.image, address, shift, width, static_cast<unsigned>(v)); },
            (1 << width) - 1};
}

IntField GlobalSplit(int32_t address, int highBit, int lowBit) {
    return {[=](Ctx& c) {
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
    if (!edit(v)) return 0;
    if (v < 0 || v > f.max) return 0;  // a list item the place cannot hold
    f.set(c, v);
    return 1;
}

}  // namespace

Handler List(IntField f, std::string list, int32_t listLabel) {
    return [f, list, listLabel](Ctx& c) {
        int changed = EditField(c, f, [&](int32_t& v) { return ListCodec::Edit(c.call, v, list, listLabel); });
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
    const int shift = width - n;
    return [=](Ctx& c) {
        int changed = EditField(c, f, [&](int32_t& v) {
            uint32_t bits = static_cast<uint32_t>(v) >> shift;
            if (!DigitCodec::EditSet(c.call, bits, first, last, lettered)) return false;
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
    IntField f = Global(address, 0, 8);
    return [f, maxDigit](Ctx& c) {
        int changed = EditField(c, f, [&](int32_t& v) { return NumberCodec::EditSingleDigit(c.call, v, maxDigit); });
        if (!c.call.EditorOpened()) c.call.r.outputText = std::string(1, "0123456789ABCDEF"[f.get(c) & 15]);
        return changed;
    };
}

Handler Text(int32_t address, int length) {
    return [address, length](Ctx& c) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        c.image.GetBlock(address, bytes.data(), length);
        int changed = TextCodec::Edit(c.call, bytes.data(), length);
        if (changed) c.image.SetBlock(address, bytes.data(), length);
        if (!c.call.EditorOpened()) c.call.r.outputText = TextCodec::Display(bytes.data(), length);
        return changed;
    };
}

Handler Show(std::function<std::string(Ctx&)> text) {
    return [text](Ctx& c) {
        c.call.r.outputText = text(c);
        return 0;
    };
}

}  // namespace cellhandlers
