#pragma once

#include "radclone/sheet/cuiSheet.h"

// A sheet whose definition lines can depend on the model type and the radio's options:
// ':(Only_Pmr n)', ':(Only_Lmr n)' and ':(Only_SACC n)' skip the next n lines when the condition
// does not hold.
class iuiSh_Common : public cuiSheet {
public:
    using cuiSheet::cuiSheet;
    void DirectiveItem(std::string_view item) override;
};
