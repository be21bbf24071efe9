#pragma once

#include <cstdint>

// The numbered items of the image: which kind a cell category works on, which item numbers
// each kind has, and where the items live (image addresses).
enum ItemKind : int {
    kItemNone = 0,
    kItemLmrChannel = 1,
    kItemPmrChannel = 2,
    kItemCustomChar = 3,
    kItemDtmf = 4,
    kItemScanList = 5,
    kItemCTone = 6,
    kItem5ToneRx = 7,
    kItem5ToneTx = 8,
    kItemUserTone = 9,
    kItem2ToneCode = 10,
    kItem2ToneTxCommon = 11,
    kItemBankOp = 12,
};
inline constexpr int kItemKindCount = 13;

struct ItemRange {
    int32_t first = 0;
    int32_t last = -1;
    bool Contains(int32_t n) const { return n >= first && n <= last; }
};

// Model type 1 is PMR; any other value is LMR. A category outside 0..13 is a fatal definition
// error; 13 is "no category" and, like CT_Null and CT_PopupMenu, has no item.
ItemKind ItemKindOf(int32_t category, uint8_t modelType);
// Empty for kItemNone and numbers outside 0..12. The 2-tone TX common items have numbers but
// no record of their own; their cells use global bytes.
ItemRange ItemRangeOf(int kind);
// The numbers LoadItem and StoreItem accept: the item range, except that the 17-byte code
// records of kinds 7 and 10 are 0..10 so that whole-image rules reach every record.
ItemRange RecordRangeOf(int kind);
inline bool IsChannelKind(int kind) {
    return kind == kItemLmrChannel || kind == kItemPmrChannel;
}

namespace itemmap {
inline constexpr int32_t kChannels = 1210;
inline constexpr int32_t kChannelSize = 32;
inline constexpr int32_t kNoChannel = 128;  // the new-channel row: never loaded or stored
inline constexpr int32_t kCustomChars = 480;
inline constexpr int32_t kDtmf = 1000;
inline constexpr int32_t kDtmfSize = 21;
inline constexpr int32_t kScanLists = 740;
inline constexpr int32_t kScanListSize = 26;
inline constexpr int32_t kScanBitmap = 8;  // within a scan list
inline constexpr int32_t kScanMode = 24;   // within a scan list
inline constexpr int32_t kCTones = 704;
inline constexpr int32_t kRxCodes = 5754;  // 17-byte records of 5-tone RX and 2-tone codes
inline constexpr int32_t kRxCodeSize = 17;
inline constexpr int32_t kRxCodeRecords = 11;
inline constexpr int32_t kTxCodes = 5306;
inline constexpr int32_t kTxCodeSize = 14;
inline constexpr int32_t kUserToneEncode = 512;
inline constexpr int32_t kUserToneDecode = 540;
inline constexpr int32_t k2ToneRxFreq = 504;
inline constexpr int32_t k2TonePeriods = 610;
inline constexpr int32_t k2ToneTx = 5292;  // 14-byte records, the TX codes' stride
inline constexpr int32_t kBankNames = 640;
inline constexpr int32_t kGroupDigit = 333;
// Channel references A, B and C and their enables.
inline constexpr int32_t kRefA = 329;
inline constexpr int32_t kRefB = 330;
inline constexpr int32_t kRefC = 328;
inline constexpr int32_t kRefAEnable = kScanLists + 1 * kScanListSize + kScanMode;  // bit 4
inline constexpr int32_t kRefBEnable = kScanLists + 2 * kScanListSize + kScanMode;  // bit 4
inline constexpr int32_t kRefCEnable = 338;                                         // bit 5
inline constexpr int32_t kMaxFrequency = 799999950;
}  // namespace itemmap
