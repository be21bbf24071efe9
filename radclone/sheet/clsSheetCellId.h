#pragma once

#include <cstdint>

// The field a cell is bound to: category, label and index ordinals.
struct clsSheetCellId {
    int32_t category = 0;
    int32_t label = 0;
    int32_t index = 0;
    bool operator==(const clsSheetCellId&) const = default;
};
