#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "radclone/model/NumberCodec.h"
#include "radclone/model/indActiveCell.h"

// Building blocks of the label table: where a value lives (a field of the item record or bits
// of a global byte) and which codec edits it.
namespace cellhandlers {

using Ctx = indActiveCell::Ctx;
using Handler = indActiveCell::Handler;

struct IntField {
    std::function<int32_t(Ctx&)> get;
    std::function<void(Ctx&, int32_t)> set;
    int32_t max = 255;  // the largest value the place can hold
};

// A field of the item record.
IntField Item(uint8_t& (*field)(datItem&), int width);
IntField Item16(uint16_t& (*field)(datItem&), int bits = 16);
// Bits shift .. shift + width - 1 of a global byte.
IntField Global(int32_t address, int shift, int width);
// A two-bit value whose high and low bits lie apart in one byte.
IntField GlobalSplit(int32_t address, int highBit, int lowBit);

Handler List(IntField f, std::string list, int32_t listLabel = 1);
Handler Number(IntField f, NumberCodec::Number n);
Handler Fixed(IntField f, NumberCodec::Fixed spec);
Handler Timer(IntField f, int32_t unitsPerSecond, bool offAllowed);
Handler CodeSelect(IntField f, std::string list, int32_t listLabel, int matchMode);
// A set of digit positions first..last kept in the top bits of f's value of width bits.
Handler DigitSet(IntField f, int width, int first, int last, bool lettered);
Handler SingleDigit(int32_t address, int32_t maxDigit);
Handler Text(int32_t address, int length);
// Display texts drawn as segment characters: length characters of the item's name from first
// (all 8 by default), or length bytes at address.
Handler SegTextName(int first = 0, int length = 8);
Handler SegText(int32_t address, int length);
// A user-defined character: its 16-bit pattern, drawn as the character and edited in the
// pattern editor (decimal text in the in-place editor).
Handler UserPattern();
// Shows a text and takes no keys.
Handler Show(std::function<std::string(Ctx&)> text);

}  // namespace cellhandlers
