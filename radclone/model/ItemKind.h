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
// records of kinds 7 and 10 are 0..10 so that whole-image rules reach every record, and the bank
// operation item is the name of any of the 8 banks.
ItemRange RecordRangeOf(int kind);
inline bool IsChannelKind(int kind) {
    return kind == kItemLmrChannel || kind == kItemPmrChannel;
}
