#include <algorithm>

#include "BankTable.h"
#include "ImageBits.h"
#include "cmcEeprom.h"
#include "datItem.h"

using namespace imagebits;
using namespace itemmap;

namespace {

int32_t Record(int32_t n) {
    return kChannels + kChannelSize * n;
}

// The channel's bit in the bitmap of scan list 1..3.
int32_t ScanByte(int list, int32_t n) {
    return kScanLists + kScanListSize * list + kScanBitmap + n / 8;
}
int ScanBit(int32_t n) {
    return 7 - n % 8;
}

struct Reference {
    int32_t channelByte;
    int32_t enableByte;
    int enableBit;
    uint8_t refBit;
    uint8_t offBit;
};
constexpr Reference kReferences[] = {
    {kRefA, kRefAEnable, 4, datItem::kAttrRefA, datItem::kAttrOffA},
    {kRefB, kRefBEnable, 4, datItem::kAttrRefB, datItem::kAttrOffB},
    {kRefC, kRefCEnable, 5, datItem::kAttrRefC, datItem::kAttrOffC},
};

uint32_t Frequency(int32_t hz) {
    return static_cast<uint32_t>(std::clamp(hz, 0, kMaxFrequency));
}

}  // namespace

void datItem::LoadChannel(bool pmr, int32_t n) {
    const cmcEeprom& im = *image_;
    const int32_t a = Record(n);
    Read(im, a, name);
    uint32_t rx = Long(im, a + 8);
    uint32_t tx = Long(im, a + 12);
    inhibit = static_cast<uint8_t>((rx >> 31) | (tx >> 31) << 1);
    rxFreq = static_cast<int32_t>(rx & 0x7FFFFFFF);
    txFreq = static_cast<int32_t>(tx & 0x7FFFFFFF);
    flags = rxFreq != 0 ? kInUse : 0;
    uint8_t tones[4];
    im.GetBlock(a + 16, tones, 4);
    rxTone = ToneSetting::Unpack(tones);
    txTone = ToneSetting::Unpack(tones + 2);

    opt1.dup = Bits(im, a + 20, 7, 1);
    opt1.dupEna = Bits(im, a + 20, 6, 1);
    opt1.tot = Bits(im, a + 20, 4, 1);
    opt1.lockout = Bits(im, a + 20, 2, 2);
    opt1.rfPower = Bits(im, a + 20, 0, 2);
    opt1.nar = Bits(im, a + 23, 7, 1);
    opt1.compander = Bits(im, a + 23, 4, 1);

    opt2.log = Bits(im, a + 21, 4, 4);
    opt2.moni = static_cast<uint8_t>(Bits(im, a + 23, 3, 1) | Bits(im, a + 21, 3, 1) << 1 |
                                     Bits(im, a + 22, 4, 1) << 2 | Bits(im, a + 22, 5, 1) << 3);
    // PMR keeps the high bit of AutoReset in bit 0, the low bit in bit 1; LMR has bit 1 only.
    opt2.autoReset =
        pmr ? static_cast<uint8_t>(Bits(im, a + 22, 0, 1) << 1 | Bits(im, a + 22, 1, 1)) : Bits(im, a + 22, 1, 1);
    scanInc = Bits(im, a + 21, 1, 1);

    opt3.chMute = Bits(im, a + 21, 0, 1);
    opt3.sel = Bits(im, a + 22, 6, 2);
    opt3.call = Bits(im, a + 22, 3, 1);
    opt3.ptt = Bits(im, a + 22, 2, 1);
    opt3.scramOn = Bits(im, a + 23, 5, 2);
    scramCode = im.GetByte(a + 25);

    if (pmr) {
        form = Bits(im, a + 26, 0, 4);
        ltone.pos = Bits(im, a + 26, 6, 2);
        rptCode = Bits(im, a + 27, 0, 7);
        ltone.rptL = Bits(im, a + 27, 7, 1);
        stnCode = Bits(im, a + 28, 0, 7);
        ltone.stnL = Bits(im, a + 28, 7, 1);
        idCode = Bits(im, a + 29, 0, 7);
        ltone.idL = Bits(im, a + 29, 7, 1);
        rxCodeBits = im.GetByte(a + 30);
    } else {
        form = 15;
        twoToneCode = Bits(im, a + 28, 0, 7);
        rxCodeBits = static_cast<uint16_t>(Word(im, a + 30) >> 6);
    }

    for (int list = 1; list <= 3; ++list)
        scan |= static_cast<uint8_t>(Bits(im, ScanByte(list, n), ScanBit(n), 1) << (8 - list));
    LoadAttributes(n);
}

void datItem::StoreChannel(bool pmr, int32_t n) const {
    cmcEeprom& im = *image_;
    const int32_t a = Record(n);
    Write(im, a, name);
    const bool inUse = InUse();
    SetLong(im, a + 8, (inUse ? Frequency(rxFreq) : 0) | static_cast<uint32_t>(inhibit & 1) << 31);
    SetLong(im, a + 12, (inUse ? Frequency(txFreq) : 0) | static_cast<uint32_t>(inhibit >> 1 & 1) << 31);
    uint8_t tones[4];
    im.GetBlock(a + 16, tones, 4);
    rxTone.Pack(tones);
    txTone.Pack(tones + 2);
    im.SetBlock(a + 16, tones, 4);

    const bool named = std::any_of(name.begin(), name.end(), [](uint8_t c) { return c != ' '; });
    SetBits(im, a + 20, 7, 1, opt1.dup);
    SetBits(im, a + 20, 6, 1, opt1.dupEna);
    SetBits(im, a + 20, 5, 1, named);
    SetBits(im, a + 20, 4, 1, opt1.tot);
    SetBits(im, a + 20, 2, 2, opt1.lockout);
    SetBits(im, a + 20, 0, 2, opt1.rfPower);
    SetBits(im, a + 23, 7, 1, opt1.nar);
    SetBits(im, a + 23, 4, 1, opt1.compander);

    SetBits(im, a + 21, 4, 4, opt2.log);
    SetBits(im, a + 23, 3, 1, opt2.moni);
    SetBits(im, a + 21, 3, 1, opt2.moni >> 1);
    SetBits(im, a + 22, 4, 1, opt2.moni >> 2);
    SetBits(im, a + 22, 5, 1, opt2.moni >> 3);
    if (pmr) {
        SetBits(im, a + 22, 0, 1, opt2.autoReset >> 1);
        SetBits(im, a + 22, 1, 1, opt2.autoReset);
    } else {
        SetBits(im, a + 22, 1, 1, opt2.autoReset);
    }
    SetBits(im, a + 21, 1, 1, scanInc);

    SetBits(im, a + 21, 0, 1, opt3.chMute);
    SetBits(im, a + 22, 6, 2, opt3.sel);
    SetBits(im, a + 22, 3, 1, opt3.call);
    SetBits(im, a + 22, 2, 1, opt3.ptt);
    SetBits(im, a + 23, 5, 2, opt3.scramOn);
    im.SetByte(a + 25, scramCode);

    if (pmr) {
        SetBits(im, a + 26, 0, 4, form);
        SetBits(im, a + 26, 6, 2, ltone.pos);
        SetBits(im, a + 27, 0, 7, rptCode);
        SetBits(im, a + 27, 7, 1, ltone.rptL);
        SetBits(im, a + 28, 0, 7, stnCode);
        SetBits(im, a + 28, 7, 1, ltone.stnL);
        SetBits(im, a + 29, 0, 7, idCode);
        SetBits(im, a + 29, 7, 1, ltone.idL);
        im.SetByte(a + 30, static_cast<uint8_t>(rxCodeBits));
    } else {
        SetBits(im, a + 28, 0, 7, twoToneCode);
        SetBits(im, a + 30, 0, 8, rxCodeBits >> 2);
        SetBits(im, a + 31, 6, 2, rxCodeBits);
    }

    for (int list = 1; list <= 3; ++list) SetBits(im, ScanByte(list, n), ScanBit(n), 1, scan >> (8 - list));
    StoreAttributes(n);
}

void datItem::LoadAttributes(int32_t n) {
    const cmcEeprom& im = *image_;
    for (const Reference& r : kReferences) {
        if (Bits(im, r.enableByte, r.enableBit, 1) == 0)
            attr |= r.offBit;
        else if (im.GetByte(r.channelByte) == n)
            attr |= r.refBit;
    }
    int bank = banktable::BankOf(im, n);
    if (bank >= 0 && banktable::Trunking(im, bank)) attr |= kAttrTrunking;
}

void datItem::StoreAttributes(int32_t n) const {
    cmcEeprom& im = *image_;
    for (const Reference& r : kReferences) {
        if (attr & r.refBit) im.SetByte(r.channelByte, static_cast<uint8_t>(n));
        SetBits(im, r.enableByte, r.enableBit, 1, (attr & r.offBit) == 0);
    }
    int bank = banktable::BankOf(im, n);
    if (bank >= 0) banktable::SetTrunking(im, bank, (attr & kAttrTrunking) != 0);
}
