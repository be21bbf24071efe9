#pragma once

#include <cstdint>
#include <string>

struct CodecCall;

// Values chosen from a selection list of the overlay: the plain list, the channel attributes,
// lists of codes that can also be typed, and the ABC value of a 5-tone RX code.
class ListCodec final {
public:
    static constexpr int32_t kFlex0 = 1;
    static constexpr int32_t kFlex1 = 2;
    static constexpr int32_t kFlexKeyOpt = 5;
    static constexpr char kAttrList[] = "GI_Sheet_Sel_Mch_Atr";
    static constexpr char kAbcList[] = "GI_Sheet_Sel_RxC_AbcSel";
    static constexpr char kAbcCodes[] = "GI_Sheet_Sel_RxC_AbcCode";

    static std::string Display(CodecCall& call, int32_t value, const std::string& list, int32_t listLabel = kFlex0);
    // Space or '+' next item, Backspace or '-' previous, Enter the popup (without a window Enter
    // steps on), a popup choice sets the value. 1 when the value changed.
    static int Edit(CodecCall& call, int32_t& value, const std::string& list, int32_t listLabel = kFlex0);
    // The attributes of a channel: popup items 1..7 set or clear the reference bits.
    static std::string AttrDisplay(uint8_t attr);
    static int Attributes(CodecCall& call, uint8_t& attr);
    // A list whose items can be typed: match mode 0 nearest number, 1 prefix, 2 prefix then number.
    static int CodeSelect(CodecCall& call, int32_t& value, const std::string& list, int32_t listLabel, int matchMode);
    static std::string AbcDisplay(CodecCall& call, int32_t value);
    static int Abc(CodecCall& call, int32_t& value);
    static bool ApplyAttrItem(uint8_t& attr, int32_t item);
};
