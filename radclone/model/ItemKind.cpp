/*
 * Maps a cell category ordinal to the kind of numbered item it edits, and gives each kind its item
 * numbers and the record numbers that loading and storing accept. Category names are turned into
 * ordinals by ResolveCategory once, in a lookup table that ItemKindOf indexes. ItemKindOf splits
 * the single channel entry into LMR or PMR by model type. RecordRangeOf starts from ItemRangeOf
 * and widens it only for the code records and the bank operation.
 */
#include "radclone/model/ItemKind.h"

#include <array>
#include <string>

#include "platform/Fatal.h"
#include "radclone/core/MemoryMap.h"
#include "radclone/sheet/CellNames.h"

namespace {

// Indexed by category ordinal; the channel entry is resolved by model type.
const std::array<ItemKind, kCategoryCount + 1>& KindTable() {
    // Built once, on the first call, as a function-local static. It has kCategoryCount + 1 entries
    // so that the ordinal kCategoryCount is a valid index, and that entry stays kItemNone like
    // every category not listed here.
    static const std::array<ItemKind, kCategoryCount + 1> table = [] {
        std::array<ItemKind, kCategoryCount + 1> t{};
        t.fill(kItemNone);
        t[ResolveCategory("CT_Mch")] = kItemLmrChannel;
        t[ResolveCategory("CT_CEdit")] = kItemCustomChar;
        t[ResolveCategory("CT_DTMF")] = kItemDtmf;
        t[ResolveCategory("CT_Scan")] = kItemScanList;
        t[ResolveCategory("CT_CTone")] = kItemCTone;
        t[ResolveCategory("CT_RX_Code")] = kItem5ToneRx;
        t[ResolveCategory("CT_TX_Code")] = kItem5ToneTx;
        t[ResolveCategory("CT_UserTone")] = kItemUserTone;
        t[ResolveCategory("CT_2Tone_Code")] = kItem2ToneCode;
        t[ResolveCategory("CT_2ToneTX_Common")] = kItem2ToneTxCommon;
        t[ResolveCategory("CT_BankOp")] = kItemBankOp;
        return t;
    }();
    return table;
}

}  // namespace

ItemKind ItemKindOf(int32_t category, uint8_t modelType) {
    // The check comes before the table index, so an out-of-range ordinal never reads past the
    // array, while kCategoryCount itself passes.
    if (category < 0 || category > kCategoryCount)
        platform::Fatal("Unknown Cell Category. (" + std::to_string(category) + ")");
    ItemKind kind = KindTable()[static_cast<size_t>(category)];
    // Only the channel entry depends on the model: CT_Mch gives kItemPmrChannel for model type 1,
    // and kItemLmrChannel for 0, 2 or any other type.
    if (kind == kItemLmrChannel && modelType == 1) return kItemPmrChannel;
    return kind;
}

ItemRange ItemRangeOf(int kind) {
    switch (kind) {
        case kItemLmrChannel:
        case kItemPmrChannel:
            return {0, 127};
        case kItemCustomChar:
            return {0, 15};
        case kItemDtmf:
            return {0, 7};
        case kItemScanList:
            return {0, 9};
        case kItemCTone:
            return {0, 8};
        case kItem5ToneRx:
            return {1, 8};
        case kItem5ToneTx:
            return {0, 31};
        // Entry 14's encode word would be entry 0's decode-low word.
        case kItemUserTone:
            return {0, 13};
        case kItem2ToneCode:
            return {1, 10};
        case kItem2ToneTxCommon:
            return {0, 9};
        case kItemBankOp:
            return {0, 0};
        // A default ItemRange has first 0 and last -1, so Contains is false for every number.
        default:
            return {};
    }
}

ItemRange RecordRangeOf(int kind) {
    // These two kinds have wider record ranges than item ranges. For example, kItem5ToneRx items
    // are 1..8, but its records run from 0 to kRxCodeRecords - 1.
    if (kind == kItem5ToneRx || kind == kItem2ToneCode) return {0, memmap::kRxCodeRecords - 1};
    if (kind == kItemBankOp) return {0, memmap::kBanks - 1};  // each bank's name
    return ItemRangeOf(kind);
}
