#pragma once

#include <cstdint>

#include "radclone/sheet/cmcCellObj.h"

class cmcEeprom;
class cmcEvMan;

// What a sheet reads from the program around it while it lays itself out. The owner keeps the
// pointed-to image and event manager alive while the sheet exists.
struct datSheetEnv {
    int32_t fontPercentage = 100;  // the View font size setting
    bool pmrSelected = false;      // model type PMR
    bool saccOption = false;       // the loaded data has the SACC option
    const cmcEeprom* image = nullptr;
    // Where sheets subscribe and announce; the program's manager, or none (tools, layout tests).
    cmcEvMan* events = nullptr;
    // The model's field codec; sheets without one of their own use it.
    CellCodec codec = PlaceholderCodec;
};
