#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "radcloneadj/link/clsCmcEeprom.h"

// Where the VR-6600LX keeps its factory adjustment values and its memory channels, and how the
// parameter text shows them. Reads only.
class clsIndEep_RigL660 final {
public:
    static constexpr int kChannels = 40;
    static constexpr int kChannelBase = 1218;
    static constexpr int kChannelSize = 32;

    // border(i) gives the temperature area border i (0 to 20) for the REF Area lines.
    clsIndEep_RigL660(const clsCmcEeprom& eep, std::function<int(int)> border)
        : eep_(eep), border_(std::move(border)) {}

    static std::string RigL660Eep_GetChName(int chNo);
    uint32_t RigL660Eep_GetChFreqRxReal(int chNo) const { return ReadFreqBlock(ChannelAddress(chNo)); }
    uint32_t RigL660Eep_GetChFreqTxReal(int chNo) const { return ReadFreqBlock(ChannelAddress(chNo) + 4); }
    // 0 High, 1 Low2, 2 Low1.
    int RigL660Eep_GetChRFPower(int chNo) const;
    bool RigL660Eep_GetChMode(int chNo) const { return eep_.ReadBit(ChannelAddress(chNo) + 15, 7); }
    bool RigL660Eep_GetChAppear(int chNo) const { return Check_MRCH(ChannelAddress(chNo)); }
    bool Check_Inh(int adr) const { return eep_.ReadBit(adr, 7); }
    bool Check_MRCH(int adr) const;
    uint32_t ReadFreqBlock(int adr) const;
    uint32_t ReadBaseFreqBlock() const;
    static int ChannelAddress(int chNo) { return kChannelBase + kChannelSize * chNo; }

    std::string RigL660Eep_DispPara() const;
    // An unsigned or signed parameter byte right-aligned in four characters.
    std::string Value(int adr, bool isSigned) const;

private:
    const clsCmcEeprom& eep_;
    std::function<int(int)> border_;
};
