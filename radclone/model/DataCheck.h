#pragma once

#include <string>
#include <vector>

#include "radclone/sheet/cmcCellObj.h"

class cmcGTex;

// The data check: the cells of the overlay's check list, each evaluated by the model's codec
// with a fresh request; a mark it sets counts the cell's sheet as a warning or an error.
// The window and radclone-cli run the same check before a clone write.
struct DataCheckResult {
    int errors = 0;
    int warnings = 0;
    std::vector<std::string> errorSheets, warningSheets;
};

inline constexpr int kMaxCheckCells = 1000;

DataCheckResult RunDataCheck(cmcGTex& overlay, const CellCodec& codec);
