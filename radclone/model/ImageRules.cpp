#include "radclone/model/ImageRules.h"

#include <algorithm>

#include "radclone/core/MemoryMap.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/ItemKind.h"
#include "radclone/model/datItem.h"

using namespace memmap;

namespace imagerules {

namespace {

void TakeBytes(cmcEeprom& image, const cmcEeprom& tmpl, int32_t first, int32_t count) {
    for (int32_t a = first; a < first + count; ++a) image.SetByte(a, tmpl.GetByte(a));
}

void TakeBits(cmcEeprom& image, const cmcEeprom& tmpl, int32_t a, uint8_t mask) {
    image.SetByte(a, static_cast<uint8_t>((image.GetByte(a) & ~mask) | (tmpl.GetByte(a) & mask)));
}

void SetBit(cmcEeprom& image, int32_t a, int bit, bool on) {
    imagebits::SetBits(image, a, bit, 1, on ? 1u : 0u);
}

int ChannelKind(bool pmr) {
    return pmr ? kItemPmrChannel : kItemLmrChannel;
}

// The record is the template's, then the item is packed back over it: whatever the item carries
// keeps the image's value, every other bit becomes the template's.
void RebaseRecord(cmcEeprom& image, const cmcEeprom& tmpl, int kind, int32_t n, int32_t address, int32_t size) {
    datItem item(image);
    item.LoadItem(kind, n);
    TakeBytes(image, tmpl, address, size);
    item.StoreItem(kind, n);
}

void TakeFactoryFields(cmcEeprom& image, const cmcEeprom& tmpl) {
    TakeBytes(image, tmpl, kIdentity, kFactoryIdentityLast - kIdentity + 1);
    TakeBytes(image, tmpl, kFactoryData, kFactoryDataLast - kFactoryData + 1);
    TakeBits(image, tmpl, kFactoryFlags, 0x01);
    TakeBytes(image, tmpl, kSignature, kSignatureLength);
    TakeBytes(image, tmpl, kMapValid, 1);
    TakeBytes(image, tmpl, kFactory0115, 1);
    TakeBytes(image, tmpl, kPowerOnChannel, 1);
    TakeBytes(image, tmpl, kFactory0118, 3);
    TakeBits(image, tmpl, kSetModeDisplay, 0xE0);
    TakeBits(image, tmpl, kSetModePower, 0x80);
    for (int32_t a = kFirmwareBlockFirst; a <= kFirmwareBlockLast; ++a) image.SetByte(a, 0x00);
}

// The first channel of [first, last] in use and not inhibited, else the first in use; -1 for none.
int32_t FirstUsableChannel(cmcEeprom& image, int kind, int32_t first, int32_t last) {
    datItem item(image);
    int32_t firstInUse = -1;
    for (int32_t n = std::max(first, 0); n <= std::min(last, kChannelCount - 1); ++n) {
        item.LoadItem(kind, n);
        if (!item.InUse()) continue;
        if ((item.inhibit & 1) == 0) return n;
        if (firstInUse < 0) firstInUse = n;
    }
    return firstInUse;
}

void DerivePowerOnSelections(cmcEeprom& image, int kind) {
    if (int32_t ch = FirstUsableChannel(image, kind, 0, kChannelCount - 1); ch >= 0)
        image.SetByte(kPowerOnChannel, static_cast<uint8_t>(ch));
    for (int n = 0; n < kScanListCount; ++n) {
        if ((image.GetByte(kScanLists + kScanListSize * n + kScanMode) & 0x0F) == 0) continue;
        image.SetByte(kPowerOnScanList, static_cast<uint8_t>(n));
        break;
    }
    for (int n = 0; n < kDtmfCount; ++n) {
        if (image.GetByte(kDtmf + kDtmfSize * n + kDtmfDigitCount) == 0) continue;
        image.SetByte(kPowerOnDtmf, static_cast<uint8_t>(n));
        break;
    }
    // The bank table may still be damaged here (it is repaired below): walks stay within 0..127.
    for (int b = 0; b < kBanks; ++b) {
        const int32_t first = banktable::First(image, b);
        const int32_t ch = FirstUsableChannel(image, kind, first, first + banktable::Count(image, b) - 1);
        image.SetByte(kBankStartPositions + b, static_cast<uint8_t>(ch >= 0 ? ch - first : 0));
    }
}

bool AnyKey(const cmcEeprom& image, int32_t first, int32_t last, bool (*test)(uint8_t function)) {
    for (int32_t k = first; k <= last; ++k) {
        if (test(image.GetByte(k))) return true;
    }
    return false;
}

// The key bytes hold function numbers (kKeyNone for none), as the key cells store them.
void DeriveFlags(cmcEeprom& image) {
    auto assigned = [](uint8_t f) { return f != kKeyNone; };
    const bool extPttAssigned = assigned(image.GetByte(kConvExtPtt)) || assigned(image.GetByte(kTrunkExtPtt));
    SetBit(image, kDerivedFlags0154, 6, (image.GetByte(kOptions343) & 0x02) == 0 && extPttAssigned);
    bool text = false;
    for (int i = 0; i < kOpeningTextLength; ++i) text = text || image.GetByte(kOpeningText + i) != ' ';
    SetBit(image, kDerivedFlags0154, 5, text);
    if (AnyKey(image, kConvKeys, kTrunkExtPtt, [](uint8_t f) { return f == kKeyNone; }))
        SetBit(image, kDerivedFlags0152, 0, true);
    // The trunking keys share the option bits: they count too, or a trunking key's /H would be
    // lost whenever no conventional key uses its pair.
    static bool (*const kPair[3])(uint8_t) = {[](uint8_t f) { return f == 0 || f == 3; },
                                              [](uint8_t f) { return f == 1 || f == 4; },
                                              [](uint8_t f) { return f == 2 || f == 5; }};
    for (int i = 0; i < 3; ++i) {
        if (AnyKey(image, kConvKeys, kTrunkExtPtt, kPair[i])) SetBit(image, kKeyOptions, 1 + i, true);
        if ((image.GetByte(kKeyOptions) >> (1 + i) & 1) == 0) SetBit(image, kKeyOptions, KeyOptionBit(i), false);
    }
}

// Global bits the sheets do not edit in this model type come from the template. User tones,
// 2-tone receive frequencies, DTMF memories, the scan lists' mode, display and reference bits,
// the bank trunking flags, the MR code and the inactivity timer are the user's.
void TakeTemplateSettings(cmcEeprom& image, const cmcEeprom& tmpl, bool pmr) {
    TakeBits(image, tmpl, kScrambler, 0x04);
    TakeBits(image, tmpl, kOptions337, 0x30);
    TakeBits(image, tmpl, kOptions339, 0x01);
    TakeBits(image, tmpl, kOptions341, 0x5B);
    TakeBits(image, tmpl, kOptions343, 0x10);
    if (pmr) {
        TakeBytes(image, tmpl, kTimerGroup, 1);  // a 2-tone timer
    } else {
        TakeBits(image, tmpl, kOptions338, 0x02);       // automatic channel call: PMR only
        TakeBits(image, tmpl, kOptions339, 0x40);       // 5-tone PTT call
        TakeBytes(image, tmpl, kTimerLeadOutDelay, 1);  // a 5-tone timer
    }
    TakeBytes(image, tmpl, kFactory0254, 2);
    TakeBytes(image, tmpl, kReserved0490, kReserved0490Length);
    for (int n = 0; n < kScanListCount; ++n) TakeBits(image, tmpl, kScanLists + kScanListSize * n + kScanMode, 0x60);
}

// Counts that would take the running sum past 128 become 0.
void RepairBankTable(cmcEeprom& image) {
    int32_t sum = 0;
    for (int b = 0; b < kBanks; ++b) {
        const int32_t count = banktable::Count(image, b);
        if (sum + count > kChannelCount)
            imagebits::SetWord(image, kBankCounts + 2 * b, 0);
        else
            sum += count;
    }
}

void CleanComments(cmcEeprom& image) {
    for (int32_t a = kComment1; a < kComment2 + kCommentLength; ++a) {
        const uint8_t c = image.GetByte(a);
        if (c < 32 || c > 126) image.SetByte(a, ' ');
    }
}

bool IsTemplateForm(uint8_t form) {
    return form == 7 || form == 8 || form == 9;
}

// A channel record over the template's (RebaseRecord), with what the radio derives from the
// channel. Bytes 0..2 of the name, which the radio does not show, are the template's.
void RebaseChannel(cmcEeprom& image, const cmcEeprom& tmpl, bool pmr, int32_t n) {
    const int kind = ChannelKind(pmr);
    const int32_t a = kChannels + kChannelSize * n;
    datItem ch(image);
    ch.LoadItem(kind, n);
    for (int32_t i = 0; i < kChannelShownName; ++i) ch.name[static_cast<size_t>(i)] = tmpl.GetByte(a + i);
    if (ch.InUse() && ch.rxFreq == ch.txFreq) ch.opt1.dup = ch.opt1.dupEna = 1;
    if (!pmr) {
        const uint8_t coded = ch.rxCodeBits != 0;
        ch.opt3.chMute = ch.opt3.call = ch.opt3.ptt = coded;
    }
    TakeBytes(image, tmpl, a, kChannelSize);
    ch.StoreItem(kind, n);
    if (pmr && IsTemplateForm(ch.form)) {
        TakeBytes(image, tmpl, a + kChannelRepeaterCode, 1);
        TakeBits(image, tmpl, a + kChannelIdCode, 0x80);
    }
}

void RebaseRecords(cmcEeprom& image, const cmcEeprom& tmpl, bool pmr) {
    for (int32_t n = 0; n < kChannelCount; ++n) RebaseChannel(image, tmpl, pmr, n);
    if (pmr) {
        for (int32_t n = 0; n < kTxCodeCount; ++n)
            RebaseRecord(image, tmpl, kItem5ToneTx, n, kTxCodes + kTxCodeSize * n, kTxCodeSize);
    }
    for (int32_t n = 0; n < kRxCodeRecords; ++n)
        RebaseRecord(image, tmpl, pmr ? kItem5ToneRx : kItem2ToneCode, n, kRxCodes + kRxCodeSize * n, kRxCodeSize);
    // A 5-tone code that rings with the beep ringer does not beep as well.
    if (pmr) {
        for (int32_t n = 0; n < kRxCodeRecords; ++n) {
            const int32_t a = kRxCodes + kRxCodeSize * n;
            if (image.GetByte(a + kRxCodeRinger) & 0x40) imagebits::SetBits(image, a + kRxCodeBeep, 0, 3, 0);
        }
    }
}

bool OffRaster(int32_t hz) {
    return hz % 5000 != 0 && hz % 6250 != 0;
}

}  // namespace

void PrepareImage(cmcEeprom& image, const cmcEeprom& tmpl, bool pmr) {
    TakeFactoryFields(image, tmpl);
    DerivePowerOnSelections(image, ChannelKind(pmr));
    DeriveFlags(image);
    TakeTemplateSettings(image, tmpl, pmr);
    RepairBankTable(image);
    CleanComments(image);
    RebaseRecords(image, tmpl, pmr);
    image.SetByte(kDataRevision, 1);
    TakeBytes(image, tmpl, kDataRevisionMinor, 1);
}

bool WritePreparationApplies(const cmcEeprom& image, bool maker, const std::vector<uint8_t>& identity) {
    if (maker) return (image.GetByte(kFactoryFlags) & 0x01) == 0;
    return identity.size() <= identity::kModel ||
           (identity[identity::kModel] & identity::kModelNoWritePreparation) == 0;
}

void PrepareImageForWrite(cmcEeprom& image, const cmcEeprom& tmpl, bool pmr, bool maker,
                          const std::vector<uint8_t>& identity) {
    if (!WritePreparationApplies(image, maker, identity)) return;
    cmcEeprom blanks;
    blanks.Assign(tmpl);
    const int kind = ChannelKind(pmr);
    datItem item(image), blank(blanks);
    for (int32_t n = 0; n < kChannelCount; ++n) {
        item.LoadItem(kind, n);
        if (!OffRaster(item.rxFreq) && !OffRaster(item.txFreq)) continue;
        blank.SetImage(blanks);
        blank.LoadItem(kind, n);
        blank.attr = item.attr;
        blank.flags &= static_cast<uint8_t>(~datItem::kInUse);
        blank.SetImage(image);
        blank.StoreItem(kind, n);
    }
}

}  // namespace imagerules
