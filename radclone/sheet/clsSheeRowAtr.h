#pragma once

#include <cstdint>

// One grid row: the "_Cells" line it was made from and whether it takes part in multiple
// selection.
struct clsSheeRowAtr {
    int32_t sourceLine = 0;
    bool selectable = true;
};
