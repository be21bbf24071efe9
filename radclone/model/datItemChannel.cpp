/*
 * Packs and unpacks channel records for datItem, covering both the record and the global bytes
 * that describe the channel. Option bits are driven by BitField tables, a common one plus one for
 * PMR or LMR, which load and store walk alike. LoadChannel also reads the channel's bit in scan
 * lists 1..3, and LoadAttributes derives the reference and trunking bits. StoreChannel writes all
 * of them back, ending in StoreAttributes.
 */
#include <algorithm>

#include "radclone/core/MemoryMap.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/datItem.h"

using namespace imagebits;
using namespace memmap;

namespace {

int32_t Record(int32_t n) {
    return kChannels + kChannelSize * n;
}

// The channel's bit in the bitmap of scan list 1..3.
int32_t ScanByte(int list, int32_t n) {
    // Channel 10 sits in bitmap byte 1, bit 5 (7 - 10 % 8). The list number indexes the scan-list
    // records directly.
    return kScanLists + kScanListSize * list + kScanBitmap + n / 8;
}
int ScanBit(int32_t n) {
    return 7 - n % 8;
}

// Where one of the references A, B and C lives: the channel number it names, and an enable bit
// whose clear state means the reference is off.
struct Reference {
    int32_t channelByte;
    int32_t enableByte;
    int enableBit;
    uint8_t refBit;
    uint8_t offBit;
};
constexpr Reference kReferences[] = {
    {kRefA, kRefAEnable, kRefABEnableBit, datItem::kAttrRefA, datItem::kAttrOffA},
    {kRefB, kRefBEnable, kRefABEnableBit, datItem::kAttrRefB, datItem::kAttrOffB},
    {kRefC, kRefCEnable, kRefCEnableBit, datItem::kAttrRefC, datItem::kAttrOffC},
};

using Field = BitField<datItem>;

// Record bytes 20..29 below the name-present bit, in both model types.
const Field kChannelFields[] = {
    {[](datItem& d) -> uint8_t& { return d.opt1.dup; }, 20, 7, 1},
    {[](datItem& d) -> uint8_t& { return d.opt1.dupEna; }, 20, 6, 1},
    {[](datItem& d) -> uint8_t& { return d.opt1.tot; }, 20, 4, 1},
    {[](datItem& d) -> uint8_t& { return d.opt1.lockout; }, 20, 2, 2},
    {[](datItem& d) -> uint8_t& { return d.opt1.rfPower; }, 20, 0, 2},
    {[](datItem& d) -> uint8_t& { return d.opt2.log; }, 21, 4, 4},
    {[](datItem& d) -> uint8_t& { return d.opt2.moni; }, 21, 3, 1, 1},
    {[](datItem& d) -> uint8_t& { return d.scanInc; }, 21, 1, 1},
    {[](datItem& d) -> uint8_t& { return d.opt3.chMute; }, 21, 0, 1},
    {[](datItem& d) -> uint8_t& { return d.opt3.sel; }, 22, 6, 2},
    {[](datItem& d) -> uint8_t& { return d.opt2.moni; }, 22, 5, 1, 3},
    {[](datItem& d) -> uint8_t& { return d.opt2.moni; }, 22, 4, 1, 2},
    {[](datItem& d) -> uint8_t& { return d.opt3.call; }, 22, 3, 1},
    {[](datItem& d) -> uint8_t& { return d.opt3.ptt; }, 22, 2, 1},
    // AutoReset: LMR has bit 1 only; PMR adds its high bit in bit 0.
    {[](datItem& d) -> uint8_t& { return d.opt2.autoReset; }, 22, 1, 1},
    {[](datItem& d) -> uint8_t& { return d.opt1.nar; }, 23, 7, 1},
    {[](datItem& d) -> uint8_t& { return d.opt3.scramOn; }, 23, 5, 2},
    {[](datItem& d) -> uint8_t& { return d.opt1.compander; }, 23, 4, 1},
    {[](datItem& d) -> uint8_t& { return d.opt2.moni; }, 23, 3, 1, 0},
    {[](datItem& d) -> uint8_t& { return d.scramCode; }, 25, 0, 8},
};

// Entries give the record byte, the lowest bit and the width. A fifth value names the field bit
// that a single stored bit holds: here autoReset bit 1 sits at byte 22 bit 0, and moni's four bits
// are spread the same way.
const Field kPmrFields[] = {
    {[](datItem& d) -> uint8_t& { return d.opt2.autoReset; }, 22, 0, 1, 1},
    {[](datItem& d) -> uint8_t& { return d.ltone.pos; }, 26, 6, 2},
    {[](datItem& d) -> uint8_t& { return d.form; }, 26, 0, 4},
    {[](datItem& d) -> uint8_t& { return d.ltone.rptL; }, 27, 7, 1},
    {[](datItem& d) -> uint8_t& { return d.rptCode; }, 27, 0, 7},
    {[](datItem& d) -> uint8_t& { return d.ltone.stnL; }, 28, 7, 1},
    {[](datItem& d) -> uint8_t& { return d.stnCode; }, 28, 0, 7},
    {[](datItem& d) -> uint8_t& { return d.ltone.idL; }, 29, 7, 1},
    {[](datItem& d) -> uint8_t& { return d.idCode; }, 29, 0, 7},
};

// LMR records hold only the 2-tone code in byte 28, where PMR keeps stnL and stnCode.
const Field kLmrFields[] = {
    {[](datItem& d) -> uint8_t& { return d.twoToneCode; }, 28, 0, 7},
};

// A clamped value is never negative, so bit 31 stays clear for the inhibit flag that StoreChannel
// ORs in.
uint32_t Frequency(int32_t hz) {
    return static_cast<uint32_t>(std::clamp(hz, 0, kMaxFrequency));
}

}  // namespace

void datItem::LoadChannel(bool pmr, int32_t n) {
    const cmcEeprom& im = *image_;
    const int32_t a = Record(n);
    Read(im, a + kChannelName, name);
    uint32_t rx = Long(im, a + kChannelRx);
    uint32_t tx = Long(im, a + kChannelTx);
    // Bit 31 of each stored frequency is an inhibit flag: the RX bit gives inhibit bit 0 and the
    // TX bit gives bit 1. The low 31 bits are the frequency.
    inhibit = static_cast<uint8_t>((rx >> 31) | (tx >> 31) << 1);
    rxFreq = static_cast<int32_t>(rx & 0x7FFFFFFF);
    txFreq = static_cast<int32_t>(tx & 0x7FFFFFFF);
    // A channel is in use exactly when its receive frequency is nonzero.
    flags = rxFreq != 0 ? kInUse : 0;
    uint8_t tones[4];
    im.GetBlock(a + kChannelTones, tones, 4);
    rxTone = ToneSetting::Unpack(tones);
    txTone = ToneSetting::Unpack(tones + 2);

    LoadFields(im, a, kChannelFields, *this);
    if (pmr) {
        LoadFields(im, a, kPmrFields, *this);
        rxCodeBits = im.GetByte(a + kChannelRxCodes);
    } else {
        LoadFields(im, a, kLmrFields, *this);
        form = 15;
        // LMR keeps 10 code bits at the top of a 16-bit word; shifting out the low 6 leaves code 1
        // in bit 9.
        rxCodeBits = static_cast<uint16_t>(Word(im, a + kChannelRxCodes) >> 6);
    }

    // List 1 lands in bit 7 and list 3 in bit 5. The OR relies on LoadItem having zeroed scan.
    for (int list = 1; list <= 3; ++list)
        scan |= static_cast<uint8_t>(Bits(im, ScanByte(list, n), ScanBit(n), 1) << (8 - list));
    LoadAttributes(n);
}

void datItem::StoreChannel(bool pmr, int32_t n) {
    cmcEeprom& im = *image_;
    const int32_t a = Record(n);
    Write(im, a + kChannelName, name);
    const bool inUse = InUse();
    // A channel not in use stores zero frequencies and keeps only its inhibit bits, so the next
    // load sees it as unused.
    SetLong(im, a + kChannelRx, (inUse ? Frequency(rxFreq) : 0) | static_cast<uint32_t>(inhibit & 1) << 31);
    SetLong(im, a + kChannelTx, (inUse ? Frequency(txFreq) : 0) | static_cast<uint32_t>(inhibit >> 1 & 1) << 31);
    uint8_t tones[4];
    im.GetBlock(a + kChannelTones, tones, 4);
    rxTone.Pack(tones);
    txTone.Pack(tones + 2);
    im.SetBlock(a + kChannelTones, tones, 4);

    // The name-present bit is set when any of the name bytes is not a blank.
    const bool named = std::any_of(name.begin(), name.end(), [](uint8_t c) { return c != ' '; });
    SetBits(im, a + kChannelOptions, kChannelNamedBit, 1, named);
    StoreFields(im, a, kChannelFields, *this);
    if (pmr) {
        StoreFields(im, a, kPmrFields, *this);
        im.SetByte(a + kChannelRxCodes, static_cast<uint8_t>(rxCodeBits));
    } else {
        StoreFields(im, a, kLmrFields, *this);
        // Bits 9..2 go into the first byte and bits 1..0 into bits 7..6 of the next. For example,
        // 0x201 stores 0x80 and binary 01.
        SetBits(im, a + kChannelRxCodes, 0, 8, rxCodeBits >> 2);
        SetBits(im, a + kChannelRxCodes + 1, 6, 2, rxCodeBits);
    }

    for (int list = 1; list <= 3; ++list) SetBits(im, ScanByte(list, n), ScanBit(n), 1, scan >> (8 - list));
    StoreAttributes(n);
}

void datItem::LoadAttributes(int32_t n) {
    const cmcEeprom& im = *image_;
    for (const Reference& r : kReferences) {
        // A clear enable bit marks the reference off. Only an enabled reference whose stored
        // channel equals n marks this channel as its target.
        if (Bits(im, r.enableByte, r.enableBit, 1) == 0)
            attr |= r.offBit;
        else if (im.GetByte(r.channelByte) == n)
            attr |= r.refBit;
    }
    // A channel outside every bank (BankOf below 0) never gets the trunking bit.
    int bank = banktable::BankOf(im, n);
    if (bank >= 0 && banktable::Trunking(im, bank)) attr |= kAttrTrunking;
}

void datItem::StoreAttributes(int32_t n) {
    cmcEeprom& im = *image_;
    for (const Reference& r : kReferences) {
        // Only a set reference bit moves the reference to this channel; otherwise the stored
        // number is left alone. The enable bit is always rewritten from the off bit.
        if (attr & r.refBit) im.SetByte(r.channelByte, static_cast<uint8_t>(n));
        SetBits(im, r.enableByte, r.enableBit, 1, (attr & r.offBit) == 0);
    }
    int bank = banktable::BankOf(im, n);
    // This sets the flag of the whole bank, which is why datCh::MoveChannel copies the bit from
    // the destination place.
    if (bank >= 0) banktable::SetTrunking(im, bank, (attr & kAttrTrunking) != 0);
}
