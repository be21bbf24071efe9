/*
 * Builds a map from image address to the bits that storing one item may change, so tests can flag
 * writes outside it. Footprint switches on the item kind and marks whole bytes at a fixed base
 * plus the item number times a stride; kinds it does not list get an empty mask.
 */
#pragma once

#include <cstdint>
#include <map>

#include "radclone/model/ItemKind.h"

namespace testing_support {

// Image address -> the bits that may change there.
using BitMask = std::map<int32_t, uint8_t>;

// Every byte that storing item n of a kind may touch, from the memory map.
inline BitMask Footprint(int kind, int32_t n) {
    BitMask f;
    auto span = [&f](int32_t a, int32_t len) {
        // Each byte is marked 0xFF so any of its bits may change, and marking it again is
        // harmless. For example, span(1274, 32) covers 1274 through 1305.
        for (int32_t i = 0; i < len; ++i) f[a + i] = 0xFF;
    };
    switch (kind) {
        case kItemLmrChannel:
        case kItemPmrChannel:
            span(1210 + 32 * n, 32);
            for (int32_t a : {326, 328, 329, 330, 338, 790, 816}) f[a] = 0xFF;
            // Marks one byte per list, holding eight items each: item 10 gives 775, 801 and 827.
            for (int list = 1; list <= 3; ++list) f[740 + 26 * list + 8 + n / 8] = 0xFF;
            break;
        case kItemCustomChar:
            span(480 + 2 * n, 2);
            break;
        case kItemDtmf:
            span(1000 + 21 * n, 21);
            break;
        case kItemScanList:
            span(740 + 26 * n, 26);
            break;
        case kItemCTone:
            span(704 + 4 * n, 4);
            break;
        case kItem5ToneRx:
            span(5754 + 17 * n, 17);
            break;
        case kItem5ToneTx:
            span(5306 + 14 * n, 14);
            break;
        case kItemUserTone:
            span(512 + 2 * n, 2);
            span(540 + 4 * n, 4);
            break;
        case kItem2ToneCode:
            span(5754 + 17 * n, 17);
            // Item 0 touches only its 17-byte record; later items also touch three more spans.
            if (n >= 1) {
                span(504 + 8 * n, 8);
                span(610 + 2 * n, 2);
                span(5292 + 14 * n + 8, 5);
            }
            break;
        case kItemBankOp:
            span(640 + 8 * n, 8);
            break;
        default:
            break;
    }
    return f;
}

}  // namespace testing_support
